/*
 * Shows the tolerance FrequencyGap and lets two arrows change it. The box keeps no copy: both
 * arrows lead to Step, which changes the shared value and hands it to ApplyGapChange. That stores
 * it and has the last spectrum window rebuild its list, and the new text comes back through the
 * FrequencyGapBox service. So the box never rewrites its own text after a click.
 */
#include "app/ui/frmgap.h"

#include "common/formats.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/usersettings.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// 0.125 has an exact binary form, so repeated steps add no rounding error; 20 of them lead from 0
// to 2.5.
constexpr float kGapStepHz = 0.125F;
constexpr float kGapMaxHz = 2.5F;
} // namespace

QString GapText(float gapHz, bool inHz)
{
    // One step reads 0.125 in Hz and 0.125 × 60 = 7.5 per minute, so three decimals and one
    // decimal show whole steps unrounded.
    const QString value = inHz ? FormatNumber(gapHz, 3) : FormatNumber(static_cast<double>(gapHz) * 60.0, 1, true);
    return QStringLiteral(" \u00B1 ") + value;
}

frmGap::frmGap(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGap"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    Text2->setFixedWidth(70);
    Text2->setAlignment(Qt::AlignRight);
    auto *arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    cmdUp = new QToolButton(this);
    cmdUp->setArrowType(Qt::UpArrow);
    cmdUp->setFixedSize(16, 11);
    cmdDown = new QToolButton(this);
    cmdDown->setArrowType(Qt::DownArrow);
    cmdDown->setFixedSize(16, 11);
    arrows->addWidget(cmdUp);
    arrows->addWidget(cmdDown);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1 = new QLabel(GetMessageText(QStringLiteral("Gap"), 558), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(Label1);
    row->addWidget(Text2);
    row->addLayout(arrows);
    row->addWidget(Label2);
    connect(cmdUp, &QToolButton::clicked, this, &frmGap::StepUp);
    connect(cmdDown, &QToolButton::clicked, this, &frmGap::StepDown);
    ShowGap();
    // Comes last because callers of the service write to Text2 and Label2, which must exist by
    // then.
    ProvideService<FrequencyGapBox>(this);
}

frmGap::~frmGap()
{
    WithdrawService<FrequencyGapBox>(this);
}

void frmGap::ShowGapText(const QString &text, const QString &unit)
{
    Text2->setText(text);
    Label2->setText(unit);
}

void frmGap::EnableGapBox(bool enabled)
{
    for (QWidget *child : findChildren<QWidget *>())
        child->setEnabled(enabled);
}

void frmGap::ShowGap()
{
    const bool inHz = FrequencyInHz();
    Text2->setText(GapText(FrequencyGap, inHz));
    Label2->setText(inHz ? HzText() : RpmText());
}

void frmGap::StepUp()
{
    Step(1);
}

void frmGap::StepDown()
{
    Step(-1);
}

// The negated comparisons also return for a gap that is not a number.
void frmGap::Step(int direction)
{
    // The step keeps the offset of a stored gap that lies between the
    // 0.125 Hz steps, and the gap stays within 0 and 2.5 Hz.
    if (direction > 0 ? !(FrequencyGap < kGapMaxHz) : !(FrequencyGap > 0.0F))
        return; // at a limit: nothing stored, nothing refreshed
    const float stepped = direction > 0 ? FrequencyGap + kGapStepHz : FrequencyGap - kGapStepHz;
    // From 2.45 a step up gives 2.575, cut to 2.5; the next step down gives 2.375, so the old
    // offset is gone once a limit cuts it.
    FrequencyGap = direction > 0 ? std::min(stepped, kGapMaxHz) : std::max(stepped, 0.0F);
    // The text is rewritten by the spectrum window the change refreshes; with
    // none open it keeps its value until one refreshes its lists.
    ApplyGapChange();
}

void ApplyGapChange()
{
    // Rounded, not truncated: 0.7 as a float lies just below 0.7 and would otherwise be stored as
    // 6999 instead of 7000.
    UserSettings::Instance().Set(UserKey::GapValue, qint32(std::nearbyint(static_cast<double>(FrequencyGap) * 10000.0)));
    if (frmSpectru *w = LastSpectrumWindow())
        w->UpdateList();
}
