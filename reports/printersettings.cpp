/*
 * Holds the one record of paper, margins and printer presence that report documents take over.
 * ReadPrinterSettings fills it from the installed PrinterInformation, TakePageLayout overwrites
 * paper and margins with a chosen layout, and ApplyPrinterSettings copies the result onto a
 * document. Both writers derive the paper name from the code just stored, so code and name stay in
 * step.
 */
#include "reports/printersettings.h"

#include "reports/reportdocument.h"

#include <optional>

namespace {

// Not owned: the installed object must stay alive until another one, or null, replaces it.
const PrinterInformation *g_info = nullptr;

class NoPrinter : public PrinterInformation
{
public:
    bool HasDefaultPrinter() const override { return false; }
    std::optional<qint32> DefaultPaperKind() const override { return std::nullopt; }
};

} // namespace

PrinterSettingsRecord &PrinterSettings()
{
    static PrinterSettingsRecord record;
    return record;
}

QString PaperNameOf(qint32 paperKind)
{
    switch (paperKind) {
    case 1:
        return QStringLiteral("Letter, 8 1/2 x 11 in.");
    case 5:
        return QStringLiteral("Legal, 8 1/2 x 14 in.");
    case 7:
        return QStringLiteral("Executive, 7 1/2 x 10 1/2 in.");
    case 8:
        return QStringLiteral("A3, 297 x 420 mm");
    case 9:
        return QStringLiteral("A4, 210 x 297 mm");
    case 10:
        return QStringLiteral("A4 Small, 210 x 297 mm");
    case 11:
        return QStringLiteral("A5, 148 x 210 mm");
    case 16:
        return QStringLiteral(" 10 x 14 in.");
    case 17:
        return QStringLiteral("11 x 17 in.");
    case 18:
        return QStringLiteral("Note, 8 1/2 x 11 in.");
    default:
        return QStringLiteral("Custom size");
    }
}

void ReadPrinterSettings(const PrinterInformation &info)
{
    PrinterSettingsRecord &s = PrinterSettings();
    // A read also discards margins kept by TakePageLayout; 1440 twips are one inch.
    s.LeftMargin = 1440;
    s.RightMargin = 1440;
    s.TopMargin = 1440;
    s.BottomMargin = 1440;
    if (!info.HasDefaultPrinter()) {
        s.PaperKind = 9;
        s.PrinterAvailable = false;
    } else {
        // If the first read gets no code, the kind is still 0, which is named "Custom size".
        if (const std::optional<qint32> kind = info.DefaultPaperKind())
            s.PaperKind = *kind;
        s.PrinterAvailable = true;
    }
    s.PaperName = PaperNameOf(s.PaperKind);
}

void ReadPrinterSettings()
{
    static const NoPrinter none;
    ReadPrinterSettings(g_info != nullptr ? *g_info : none);
}

void SetPrinterInformation(const PrinterInformation *info)
{
    g_info = info;
}

namespace {
// An inch is 1440 twips or 25.4 mm, so 20 mm become about 1133.9 twips.
constexpr double kTwipsPerMillimetre = 1440.0 / 25.4;
}

void TakePageLayout(const QPageLayout &layout)
{
    if (!layout.isValid())
        return;
    PrinterSettingsRecord &s = PrinterSettings();
    const int id = layout.pageSize().windowsId();
    // 0 marks paper without a Windows code; ApplyPrinterSettings then leaves the document's page
    // size alone.
    s.PaperKind = id > 0 ? id : 0;
    s.PaperName = PaperNameOf(s.PaperKind);
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    s.LeftMargin = static_cast<float>(m.left() * kTwipsPerMillimetre);
    s.TopMargin = static_cast<float>(m.top() * kTwipsPerMillimetre);
    s.RightMargin = static_cast<float>(m.right() * kTwipsPerMillimetre);
    s.BottomMargin = static_cast<float>(m.bottom() * kTwipsPerMillimetre);
}

void ApplyPrinterSettings(ReportDocument &document)
{
    const PrinterSettingsRecord &s = PrinterSettings();
    const QPageSize size(QPageSize::id(s.PaperKind));
    if (s.PaperKind > 0 && size.isValid() && size.id() != QPageSize::Custom)
        document.SetPageSize(size);
    // Set even when the paper was skipped; SetMargins limits finite values to 0 to 7200 twips.
    document.SetMargins(s.LeftMargin, s.TopMargin, s.RightMargin, s.BottomMargin);
}
