#pragma once

#include <QIcon>

// The pictures of the hierarchy trees, by their 1-based index in the tree
// image list: a small tile with the level's letter (plant, machine, point of
// each kind, direction, triaxial X/Y/Z), filled with the colour of the alarm
// state the index stands for (grey: no levels, green, yellow, red).
// An unknown index gives a null icon.
QIcon TreePictureIcon(int index);

// Makes every hierarchy tree draw its nodes with TreePictureIcon.
void InstallTreeImages();
