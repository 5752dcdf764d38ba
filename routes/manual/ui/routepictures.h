#pragma once

#include <QPixmap>

// The small pictures of the route view: measured (a green tick) or not (a
// red cross), and the record's state: Wrong (a page with a yellow question
// mark), Corrupted (a red disc with a white cross), sound (a small trend chart).
enum class RoutePictureKind { Measured, NotMeasured, Wrong, Corrupted, Sound };
QPixmap RouteStatePicture(RoutePictureKind kind);
