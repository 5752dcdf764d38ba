#pragma once

class QHeaderView;

// Widens every shown section of `header` that is narrower than its label
// needs (QHeaderView::sectionSizeHint) to that width, so that no column
// header is cut; sections of width 0 (columns kept out of sight), hidden and
// wider ones stay as they are.
void WidenSectionsToLabels(QHeaderView *header);
