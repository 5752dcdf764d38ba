#pragma once

// Closes the start-up notice and the tip of the day where they are shown: they
// would cover the windows a picture is taken of.
void CloseStartupNotices();
