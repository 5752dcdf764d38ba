#include "common/ui/headerwidths.h"

#include <QHeaderView>

void WidenSectionsToLabels(QHeaderView *header)
{
    if (header == nullptr)
        return;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
            continue;
        const int needed = header->sectionSizeHint(section);
        if (header->sectionSize(section) < needed)
            header->resizeSection(section, needed);
    }
}
