/*
 * Gives each test a new database file and an editor whose dialogs are callbacks, so nothing waits
 * for a user. A callback records what it was shown and takes its answer from the front of a queue;
 * an empty queue fails the test and answers No or cancel. The helpers read and write through `db`
 * directly, so stored rows can be checked apart from what the editor shows.
 */
#pragma once

#include "common/programsettings.h"
#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/hierarchyedit.h"
#include "database/ui/hierarchytreewidget.h"
#include "database/upgradeaccess.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "testfolder.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

// A new measurement database open on `db` and a hierarchy editor over it whose
// dialogs and questions are answered from queues the test fills; every
// question asked is recorded.
class DatabaseEditTest : public ::testing::Test
{
protected:
    // A derived fixture that writes rows in its own SetUp must call this one first, as `db` is not
    // open before.
    void SetUp() override
    {
        path = TestScratchFolder(QStringLiteral("edit")) + QStringLiteral("/edit.ov3");
        ASSERT_TRUE(CreateAccessDatabase(path));
        // The upgrade works on the file by its path, and `db` opens it only afterwards, so the
        // editor meets the upgraded tables.
        UpgradeAccessSchema(path);
        ASSERT_TRUE(db.OpenSqlite(path));
        // This local `names` hides the member queue of the same name. The assignment goes to the
        // program settings, from which Add takes the names it offers.
        HierarchyNamesRecord &names = ProgramSettings.HierarchyNames;
        names = {QStringLiteral("NewPlant"),      QStringLiteral("NewMachine"),    QStringLiteral("NewPoint"),
                 QStringLiteral("NewDirection"),  QStringLiteral("NewDirectionX"), QStringLiteral("NewDirectionY"),
                 QStringLiteral("NewDirectionZ")};
    }

    // The editor, opened on the database as it now is.
    frmDatabaseEdit &Editor()
    {
        // Built once and then reused; after editor.reset() the next call builds a new one from the
        // rows stored by then.
        if (!editor) {
            editor = std::make_unique<frmDatabaseEdit>(&db);
            editor->AskYesNo = [this](const QString &text, const QString &title, frmDatabaseEdit::QuestionIcon,
                                      bool) {
                questions << text;
                titles << title;
                if (answers.empty()) {
                    // ADD_FAILURE lets the test run on, so a No is returned to keep an unplanned
                    // question from deleting anything.
                    ADD_FAILURE() << "unexpected question: " << text.toStdString();
                    return false;
                }
                const bool yes = answers.front();
                answers.pop_front();
                return yes;
            };
            editor->ShowMessage = [this](const QString &text, const QString &) { messages << text; };
            editor->ShowError = [this](const QString &text, const QString &) { errors << text; };
            editor->Beep = [this] { ++beeps; };
            editor->Pause = [this](float seconds) { paused += seconds; };
            // The three dialogs share offeredNames, so it holds the offers in the order the
            // dialogs came up.
            editor->AskName = [this](const QString &offered) {
                offeredNames << offered;
                if (names.empty()) {
                    ADD_FAILURE() << "unexpected name dialog";
                    return QStringLiteral("CaNcEl");
                }
                const QString n = names.front();
                names.pop_front();
                return n;
            };
            editor->AskPoint = [this](const QString &offered) {
                offeredNames << offered;
                if (points.empty()) {
                    ADD_FAILURE() << "unexpected point dialog";
                    return frmDatabaseEdit::PointAnswer{QStringLiteral("CaNcEl"), 0};
                }
                const auto p = points.front();
                points.pop_front();
                return p;
            };
            editor->AskDirection = [this](const QString &offered) {
                offeredNames << offered;
                if (directions.empty()) {
                    ADD_FAILURE() << "unexpected direction dialog";
                    return frmDatabaseEdit::DirectionAnswer{QStringLiteral("CaNcEl"), {}, {}, 0};
                }
                const auto d = directions.front();
                directions.pop_front();
                return d;
            };
        }
        return *editor;
    }

    // Node and Selected go through Editor() and so build it if need be; starting rows have to be
    // written before.
    QTreeWidgetItem *Node(const QString &key) { return FindTreeNode(Editor().tvTreeView, key); }
    QString Selected() { return TreeNodeKeyOf(Editor().tvTreeView->currentItem()); }
    // Keys of the children of a node, in shown order.
    QStringList ChildKeys(const QString &key)
    {
        QStringList keys;
        // An unknown key gives an empty list, just like a node without children.
        if (QTreeWidgetItem *n = Node(key))
            for (int i = 0; i < n->childCount(); ++i)
                keys << TreeNodeKeyOf(n->child(i));
        return keys;
    }
    // The key of a node added as the last child of `parentKey`.
    QString LastChild(const QString &parentKey)
    {
        const QStringList keys = ChildKeys(parentKey);
        return keys.isEmpty() ? QString() : keys.last();
    }
    // Fits tree keys with their one letter: "M12" gives 12, but a list key such as "SP12" leaves
    // "P12" and gives 0.
    static qint32 Id(const QString &key) { return key.mid(1).toInt(); }

    qint64 Count(const QString &sql, const QVariantList &values = {})
    {
        auto v = db.SelectValue(sql, values);
        // -1 marks a failed read, so it cannot pass for a count of 0.
        return v ? v->toLongLong() : -1;
    }
    QVariant Value(const QString &sql, const QVariantList &values = {})
    {
        auto v = db.SelectValue(sql, values);
        // A failed read gives an empty QVariant, which as text looks the same as a stored null.
        return v ? *v : QVariant();
    }
    qint32 Insert(const char *table, const DbValues &values)
    {
        QVariant key;
        EXPECT_TRUE(db.Insert(QLatin1String(table), values, &key)) << db.LastError().description.toStdString();
        return key.toInt();
    }

    // Rows written straight into the database (as another program would).
    qint32 Plant(const QString &name)
    {
        qint32 key = 0;
        EXPECT_TRUE(AddPlant(db, name, key));
        return key;
    }
    qint32 Machine(qint32 plant, const QString &name)
    {
        qint32 key = 0;
        EXPECT_TRUE(AddMachine(db, plant, name, key));
        return key;
    }
    qint32 Point(qint32 machine, const QString &name, int kind = 0)
    {
        qint32 key = 0;
        EXPECT_TRUE(AddPoint(db, machine, name, key, kind));
        return key;
    }
    qint32 Direction(qint32 point, const QString &name, bool triaxial = false)
    {
        qint32 key = 0;
        // The Y and Z names are passed in either case and the flag decides: "T" as a group uses T,
        // TY and TZ. The key is that of the first direction, so key + 2 is the third.
        EXPECT_TRUE(AddDirection(db, point, name, name + QStringLiteral("Y"), name + QStringLiteral("Z"),
                                 triaxial ? 1 : 0, key));
        return key;
    }

    QString path;
    // Members are destroyed in reverse order, so `db` must stay declared before `editor`, which
    // was given its address.
    DbConnection db;
    std::unique_ptr<frmDatabaseEdit> editor;
    // Answers are used in the order queued. One left over fails nothing by itself, so tests
    // compare questions.size().
    std::deque<bool> answers;
    std::deque<QString> names;
    std::deque<frmDatabaseEdit::PointAnswer> points;
    std::deque<frmDatabaseEdit::DirectionAnswer> directions;
    QStringList questions, titles, messages, errors, offeredNames;
    int beeps = 0;
    float paused = 0;
};
