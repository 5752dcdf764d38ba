// Machine templates through the hierarchy editor as the main window opens it
// on the demonstration database: Copy as template names a new template of the
// library, Copy from template picks it in the library window, and Paste
// passes a machine through the library; every question, dialog and box is
// the program's own, answered by clicks as a user would.
#include "demoprogram.h"
#include "common/programfolder.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchytree.h"
#include "database/templatelibrary.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmCreateTemplate.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "machine/ui/frmTemplate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <deque>

namespace {

// Answers the program's modal windows as they come up: a message box with
// its Yes (or OK) button, any other window by the next step of `steps`.
class EditorTemplatesAnswers
{
public:
    using Step = std::function<void(QWidget *modal)>;
    EditorTemplatesAnswers()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }
    std::deque<Step> steps;
    QStringList boxes;      // the texts of the message boxes answered, in order
    QStringList unexpected; // the classes of the other windows no step was there for

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == m_last)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            m_last = modal;
            boxes << box->text();
            QAbstractButton *yes = box->button(QMessageBox::Yes);
            QTest::mouseClick(yes != nullptr ? yes : box->button(QMessageBox::Ok), Qt::LeftButton);
            return;
        }
        m_last = modal;
        if (steps.empty()) {
            // A window nobody expected: named, and closed, so the test goes on.
            unexpected << QString::fromLatin1(modal->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        Step step = steps.front();
        steps.pop_front();
        // Out of the timer's own call: the step may open windows of its own,
        // which the timer must see.
        QTimer::singleShot(0, modal, [step, modal = QPointer<QWidget>(modal)] {
            step(modal);
            if (modal && QApplication::activeModalWidget() == modal)
                if (auto *dialog = qobject_cast<QDialog *>(modal.data()))
                    dialog->reject(); // a step that failed leaves no window open
        });
    }
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

QStringList EditorTemplatesPointNames(DbConnection &db, qint32 machineId)
{
    QStringList names;
    if (auto rows = db.Select(QStringLiteral("SELECT Name FROM Point WHERE MachineID = ? ORDER BY TreeOrder, PointID"),
                              {machineId}))
        for (const QVariantList &row : rows->rows)
            names << row.value(0).toString();
    return names;
}

qint32 EditorTemplatesMachineKey(DbConnection &db, const char *name)
{
    const auto key = db.SelectValue(QStringLiteral("SELECT MachineID FROM Machine WHERE Name = ?"),
                                    {QString::fromLatin1(name)});
    return key ? key->toInt() : 0;
}

} // namespace

TEST(EditorTemplates, AMachineGoesIntoTheLibraryAndOntoOtherMachinesFromTheEditor)
{
    {
        DemoProgram program;
        frmMain &main = program.Main();
        ASSERT_TRUE(CurrentDatabase.IsOpen);
        DbConnection &db = *CurrentDatabase.Connection;
        const qint32 source = EditorTemplatesMachineKey(db, "Cooling Water Pump P-101");
        const qint32 target = EditorTemplatesMachineKey(db, "Process Pump P-102");
        const qint32 fan = EditorTemplatesMachineKey(db, "Supply Fan F-201");
        const auto plant = db.SelectValue(QStringLiteral("SELECT PlantID FROM Machine WHERE MachineID = ?"), {source});
        ASSERT_TRUE(source > 0 && target > 0 && fan > 0 && plant);
        const QStringList sourcePoints = EditorTemplatesPointNames(db, source);
        ASSERT_GE(sourcePoints.size(), 2);
        const QString library = ProgramFile(QStringLiteral("Template.tp8"));
        ASSERT_TRUE(ReadTemplateList(library).has_value());
        EXPECT_TRUE(ReadTemplateList(library)->isEmpty());

        // The editor as its tool opens it.
        main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
        frmDatabaseEdit *editor = DatabaseEditWindow(false);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("I%1").arg(plant->toInt())));
        EditorTemplatesAnswers answers;

        // Copy as template: the question, then the naming dialog, saved and left.
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("M%1").arg(source)));
        answers.steps.push_back([](QWidget *modal) {
            auto *dialog = qobject_cast<frmCreateTemplate *>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            dialog->txtName->selectAll();
            QTest::keyClicks(dialog->txtName, QStringLiteral("Cooling pump set"));
            QTest::mouseClick(dialog->cmdFinish, Qt::LeftButton);
            QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
        });
        QTest::mouseClick(editor->cmdCopyToTempl, Qt::LeftButton);
        ASSERT_TRUE(answers.steps.empty());
        const auto templates = ReadTemplateList(library);
        ASSERT_TRUE(templates && templates->size() == 1) << "no template was made";
        EXPECT_EQ(templates->first().Name, QStringLiteral("Cooling pump set"));
        EXPECT_EQ(answers.boxes.value(0), QStringLiteral("Copy Machine Cooling Water Pump P-101 to Template Database?"));

        // Copy from template: the library as a picker, the template chosen
        // by a click on its row and copied.
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("M%1").arg(target)));
        answers.boxes.clear();
        QStringList listed;
        answers.steps.push_back([&listed](QWidget *modal) {
            auto *picker = qobject_cast<frmTemplate *>(modal);
            ASSERT_NE(picker, nullptr) << modal->metaObject()->className();
            listed = picker->ListedNames();
            ASSERT_EQ(picker->lvListView->topLevelItemCount(), 1);
            QTreeWidgetItem *row = picker->lvListView->topLevelItem(0);
            QTest::mouseClick(picker->lvListView->viewport(), Qt::LeftButton, {},
                              picker->lvListView->visualItemRect(row).center());
            QTest::mouseClick(picker->cmdFinish, Qt::LeftButton);
        });
        QTest::mouseClick(editor->cmdCopyFromTempl, Qt::LeftButton);
        ASSERT_TRUE(answers.steps.empty());
        EXPECT_EQ(listed, QStringList{QStringLiteral("Cooling pump set")});
        ASSERT_EQ(answers.boxes.size(), 3) << answers.boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(answers.boxes[0], QStringLiteral("Copy template 'Cooling pump set' to 'Process Pump P-102' ?"));
        EXPECT_EQ(answers.boxes[2], QStringLiteral("Template 'Cooling pump set' copied!"));
        EXPECT_EQ(EditorTemplatesPointNames(db, target), sourcePoints);
        EXPECT_EQ(FindTreeNode(editor->tvTreeView, QStringLiteral("M%1").arg(target))->childCount(), sourcePoints.size());
        EXPECT_EQ(ReadTemplateList(library)->size(), 1); // the template stays in the library

        // Copy and Paste through the pop-up tools: the fan takes the pump's
        // points and the staged copy leaves the library again.
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("M%1").arg(source)));
        ASSERT_TRUE(RunCommand(QStringLiteral("frmDatabaseEdit.mnuCopy")));
        ASSERT_FALSE(EditorTemplatesPointNames(db, fan).isEmpty());
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("M%1").arg(fan)));
        answers.boxes.clear();
        ASSERT_TRUE(RunCommand(QStringLiteral("frmDatabaseEdit.MnuPaste")));
        EXPECT_EQ(answers.boxes.value(0), QStringLiteral("Copy Machine 'Cooling Water Pump P-101' to 'Supply Fan F-201' ?"));
        EXPECT_EQ(answers.boxes.last(), QStringLiteral("Machine 'Cooling Water Pump P-101' copied!"));
        // One question, though the fan has points of its own.
        EXPECT_EQ(answers.boxes.size(), 2) << answers.boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(EditorTemplatesPointNames(db, fan), sourcePoints);
        EXPECT_EQ(ReadTemplateList(library)->size(), 1);
        EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(QLatin1Char(' ')).toStdString();
    }
}
