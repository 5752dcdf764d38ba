#pragma once

// Start-up registration of the K9 measurement files: the balancing report
// printer service the day notes and the balancing report window print
// through, and the openers "ShowOffRouteVOVIZE9" (the card window, modal),
// "ShowOffRouteFromFile" (the measurement files window) and
// "ShowBalancingReport" (the balancing report window).
void RegisterK9MeasurementCommands();
