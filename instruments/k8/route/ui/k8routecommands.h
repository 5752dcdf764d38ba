#pragma once

// Registers the K8 route windows with the main window: the route file viewer
// service and the commands of the card and file windows.
void RegisterK8RouteCommands();
