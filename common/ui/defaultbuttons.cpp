#include "common/ui/defaultbuttons.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QErrorMessage>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QWizard>

namespace {

// Qt's own dialogs choose their default buttons themselves.
bool KeepsQtsRules(const QWidget *window)
{
    if (window == nullptr)
        return false;
    return qobject_cast<const QMessageBox *>(window) != nullptr || qobject_cast<const QFileDialog *>(window) != nullptr
           || qobject_cast<const QColorDialog *>(window) != nullptr
           || qobject_cast<const QFontDialog *>(window) != nullptr
           || qobject_cast<const QInputDialog *>(window) != nullptr
           || qobject_cast<const QProgressDialog *>(window) != nullptr
           || qobject_cast<const QErrorMessage *>(window) != nullptr || qobject_cast<const QWizard *>(window) != nullptr
           || qobject_cast<const QAbstractPrintDialog *>(window) != nullptr
           || qobject_cast<const QPageSetupDialog *>(window) != nullptr
           || qobject_cast<const QPrintPreviewDialog *>(window) != nullptr;
}

// The dialog a button belongs to, as Qt finds it for its default buttons.
const QWidget *DialogOf(const QWidget *button)
{
    for (const QWidget *w = button->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const QDialog *>(w) != nullptr)
            return w;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

class DefaultButtonKeeper : public QObject
{
public:
    using QObject::QObject;

private:
    // Enter on a button that has the focus presses that button, as a focused
    // button always took Enter; elsewhere Enter goes on to the default button.
    static bool PressedOnAButton(QObject *watched, const QKeyEvent *key)
    {
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (button == nullptr || !button->hasFocus() || !button->isEnabled() || button->isDefault())
            return false;
        const QWidget *dialog = DialogOf(button);
        if (dialog == nullptr || KeepsQtsRules(dialog))
            return false;
        button->click();
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress)
            return PressedOnAButton(watched, static_cast<QKeyEvent *>(event));
        if ((type != QEvent::Show && type != QEvent::Polish) || !watched->isWidgetType())
            return false;
        // A dialog as it shows, before Qt picks an automatic default: all its
        // buttons. A button polished later (added to a shown dialog): itself.
        if (type == QEvent::Show) {
            auto *dialog = qobject_cast<QDialog *>(watched);
            if (dialog != nullptr && !KeepsQtsRules(dialog))
                for (QPushButton *button : dialog->findChildren<QPushButton *>())
                    if (DialogOf(button) == dialog)
                        button->setAutoDefault(false);
        } else if (auto *button = qobject_cast<QPushButton *>(watched)) {
            if (const QWidget *dialog = DialogOf(button); dialog != nullptr && !KeepsQtsRules(dialog))
                button->setAutoDefault(false);
        }
        return false;
    }
};

} // namespace

void LeaveEnterToTheDefaultButton()
{
    static QPointer<DefaultButtonKeeper> keeper;
    if (keeper != nullptr || qApp == nullptr)
        return;
    keeper = new DefaultButtonKeeper(qApp);
    qApp->installEventFilter(keeper);
}
