#include "common/inisettings.h"
#include "common/messages.h"
#include "common/messagescan.h"
#include "common/programfolder.h"
#include "common/settingsstore.h"
#include "testfolder.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>


// The table file is read through the reader the program's start-up installs
// (the database layer's); without one nothing is loaded and every text is the
// caller's, and no file is touched.
TEST(MessageTable, WithoutAFileReaderTextsAreTheCallers)
{
    SetMessageTableFile(nullptr);
    QFile file(ProgramFile(MessageTableFileName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a table the lookup never opens");
    file.close();
    ASSERT_TRUE(WriteIni(QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("2")));
    LoadMessageTable();
    EXPECT_EQ(MessageTable().Language, 0);
    EXPECT_FALSE(MessageTableIsOpen());
    EXPECT_EQ(GetMessageText(QStringLiteral("Save"), 17), QStringLiteral("Save"));
    EXPECT_EQ(ShippedMessageCount(), -1);
    EXPECT_FALSE(ReadLanguageRows(ProgramFile(MessageTableFileName())).NamesRead);
}

TEST(MessageScan, FindsTheCallsInTheCodesStyles)
{
    const QString source = QStringLiteral(R"cpp(
        // GetMessageText(QStringLiteral("commented out"), 901)
        /* GetMessageText(QStringLiteral("block comment"), 902) */
        a = GetMessageText(QStringLiteral("Plain"), 1);
        b = GetMessageText( QStringLiteral( "Spaced" ) ,
                            2 );
        c = ::GetMessageText(u"Prefixed"_s, 3);
        d = GetMessageText(QString::fromUtf8("Wrapped"), 4);
        e = GetMessageText(QLatin1String("Adjacent " "literals"), 5);
        f = GetMessageText(QStringLiteral("Escapes: \"q\" \\ tab\t end"), 6);
        g = GetMessageText(QStringLiteral("Unicode \u00e9 and é"), 7);
        h = GetMessageText(text, 8);
        i = GetMessageText(QStringLiteral("Own"), 0);
        j = GetMessageText(QStringLiteral("Variable number"), number);
        k = GetMessageText(QStringLiteral("Sum"), 9 + 1);
        l = GetMessageText(QStringLiteral("Digits"), 9'500);
        QString GetMessageText(const QString &defaultText, qint32 messageNumber);
        m = GetMessageText(R"(Raw "text")", 10);
        n = GetMessageText(QStringLiteral("Last"), 11)
    )cpp");
    const std::vector<ScannedMessage> found = ScanMessageCalls(source);
    std::vector<std::pair<qint32, QString>> got;
    for (const ScannedMessage &m : found)
        got.emplace_back(m.number, m.text);
    const std::vector<std::pair<qint32, QString>> expected{
        {1, QStringLiteral("Plain")},
        {2, QStringLiteral("Spaced")},
        {3, QStringLiteral("Prefixed")},
        {4, QStringLiteral("Wrapped")},
        {5, QStringLiteral("Adjacent literals")},
        {6, QStringLiteral("Escapes: \"q\" \\ tab\t end")},
        {7, QStringLiteral("Unicode é and é")},
        {9500, QStringLiteral("Digits")},
        {10, QStringLiteral("Raw \"text\"")},
        {11, QStringLiteral("Last")},
    };
    EXPECT_EQ(got, expected);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].line, 4);
    EXPECT_EQ(found[1].line, 5);
    // The texts asked with no number are apart: only the one written 0.
    const std::vector<ScannedMessage> own = ScanOwnTextCalls(source);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].number, 0);
    EXPECT_EQ(own[0].text, QStringLiteral("Own"));
    EXPECT_EQ(own[0].line, 13);
}

// A number stands for one text: each use that asks it with other words, in
// letter case or punctuation only too, is a clash naming the place of the
// text most uses ask (the first met on a tie).
TEST(MessageScan, ANumberAskedWithTwoTextsIsAClashNamingBothPlaces)
{
    const QString folder = TestScratchFolder(QStringLiteral("src"));
    auto write = [&folder](const char *name, const char *body) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    };
    write("a.cpp", "x = GetMessageText(QStringLiteral(\"First\"), 12);\nw = GetMessageText(QStringLiteral(\"Ok\"), 14);\n");
    write("b.cpp", "y = GetMessageText(QStringLiteral(\"Second\"), 12);\nz = GetMessageText(QStringLiteral(\"Other\"), 13);\n"
                   "v = GetMessageText(QStringLiteral(\"Second\"), 12);\nu = GetMessageText(QStringLiteral(\"Other\"), 13);\n");
    write("c.cpp", "t = GetMessageText(QStringLiteral(\"OK\"), 14);\n");
    write("c.txt", "GetMessageText(QStringLiteral(\"Not code\"), 14)");
    const QStringList files = MessageSourceFiles({folder});
    const std::vector<MessageUse> uses = CollectMessageUses(files);
    ASSERT_EQ(uses.size(), 7u);
    EXPECT_EQ(uses[2].place, folder + QStringLiteral("/b.cpp:1"));
    EXPECT_EQ(MessageTextClashes(uses),
              (QStringList{folder + QStringLiteral("/a.cpp:1: error: message 12 \"First\" differs from \"Second\" asked at ")
                               + folder + QStringLiteral("/b.cpp:1"),
                           folder + QStringLiteral("/c.cpp:1: error: message 14 \"OK\" differs from \"Ok\" asked at ")
                               + folder + QStringLiteral("/a.cpp:2")}));
    // One text a number: no clash.
    const std::vector<MessageUse> agreeing(uses.begin() + 2, uses.begin() + 6);
    EXPECT_TRUE(MessageTextClashes(agreeing).isEmpty());
    const auto messages = CollectMessages(files);
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages.at(13), QStringLiteral("Other"));
}

// Number tables and text helpers give their messages by their shape; names
// and numbers that merely stand beside a text do not.
TEST(MessageScan, FindsTablesAndHelpersByTheirShape)
{
    const QString header = QStringLiteral(R"cpp(
        struct Caption { const char *icon; const char *english; qint32 message; bool checked = false; };
        class Dialog { QString msg(const char *english, int number) const; };
    )cpp");
    const QString source = QStringLiteral(R"cpp(
        #include "dialog.h"
        constexpr qint32 kTitle = 77;
        QString Label(const char *english, qint32 number) { return GetMessageText(QLatin1String(english), number); }
        struct Row { int index; qint32 message; const char *text; const char *icon; };
        const Row rows[] = {{1, 81, "Overall", "view-statistics"}, {2, 0, "", ""}};
        const Caption captions[] = {{"go-jump", "Jump", 12}, {"edit-find", "Find", 13, true}};
        const IconName icons[] = {{17, "insert-text"}};
        auto step = [&](float fraction, qint32 message, const char *english, const char *dots = "...") {};
        void f() {
            step(0.1F, 2, "Reading");
            Label("Plant", 138);
            msg("Gear", 4100);
            b.cmd("popDataBase", "butDEdit", 1, 36, "Edit").joined(47, "Second");
            other("Not a message", 5);
            GetMessageText(QStringLiteral("Title"), kTitle);
        }
        Builder &cmd(const char *band, const char *name, int picture, int message, const char *english);
        Builder &joined(int message2, const char *english2);
    )cpp");
    std::map<qint32, QString> got;
    for (const ScannedMessage &m : ScanMessageCalls(source, ScanMessageShapes(header)))
        got[m.number] = m.text;
    const std::map<qint32, QString> expected{
        {2, QStringLiteral("Reading")}, {12, QStringLiteral("Jump")}, {13, QStringLiteral("Find")},
        {36, QStringLiteral("Edit")},   {47, QStringLiteral("Second")}, {77, QStringLiteral("Title")},
        {81, QStringLiteral("Overall")}, {138, QStringLiteral("Plant")}, {4100, QStringLiteral("Gear")}};
    EXPECT_EQ(got, expected);
}

// Numbers kept in arrays beside their texts, and helpers whose body shows
// which parameter is the text of the number.
TEST(MessageScan, ReadsParallelArraysAndHelperBodies)
{
    const QString source = QStringLiteral(R"cpp(
        QString Msg(const char *english, qint32 number) { return GetMessageText(QLatin1String(english), number); }
        void f() {
            const char *tabs[3] = {"General", "Transfer", "Trend"};
            const qint32 tabMessages[3] = {388, 28, 0};
            for (int i = 0; i < 3; ++i)
                add(Msg(tabs[i], tabMessages[i]));
            const char *shapes[2] = {"Line", "Target"};
            const int shapeMessages[2] = {379, 380};
            for (int k = 0; k < 2; ++k)
                add(GetMessageText(QLatin1String(shapes[k]), shapeMessages[k]));
            for (int j = 0; j < 2; ++j)
                add(Msg(shapes[0], shapeMessages[j])); // indexed apart: no pair
            auto button = [this](const char *text, const char *tip, qint32 number, void (W::*slot)()) {
                auto *b = new QPushButton(QLatin1String(text), this);
                b->setToolTip(GetMessageText(QLatin1String(tip), number));
                return b;
            };
            button("Delete", "Delete selected rows", 9073, &W::del);
        }
    )cpp");
    std::map<qint32, QString> got;
    for (const ScannedMessage &m : ScanMessageCalls(source))
        got[m.number] = m.text;
    const std::map<qint32, QString> expected{{28, QStringLiteral("Transfer")},
                                             {379, QStringLiteral("Line")},
                                             {380, QStringLiteral("Target")},
                                             {388, QStringLiteral("General")},
                                             {9073, QStringLiteral("Delete selected rows")}};
    EXPECT_EQ(got, expected);
    std::vector<QString> own;
    for (const ScannedMessage &m : ScanOwnTextCalls(source))
        own.push_back(m.text);
    EXPECT_EQ(own, std::vector<QString>{QStringLiteral("Trend")});
}

// Tables of structs, named or not, whose elements a call hands on field by
// field, whatever the fields are called: each element's number and text.
TEST(MessageScan, ReadsTablesOfStructsHandedToACallFieldByField)
{
    const QString header = QStringLiteral(R"cpp(
        inline QString EditMsg(const char *english, qint32 number) { return GetMessageText(QLatin1String(english), number); }
    )cpp");
    const QString source = QStringLiteral(R"cpp(
        #include "editparts.h"
        void report() {
            struct
            {
                int plot;
                const char *english;
                qint32 message;
                char column;
            } const trends[] = {{1, "Overall", 81, 'a'}, {2, "BC", 82, 'h'}};
            for (const auto &t : trends)
                add(GetMessageText(QString::fromLatin1(t.english), t.message), t.column);
            auto line = [&](const char *label, qint32 message, float value) {
                add(GetMessageText(QLatin1String(label), message));
            };
            const struct
            {
                const char *label;
                qint32 message;
                float value;
            } limits[] = {{"Danger HI", 4008, r.DangerHI},
                          {"Warning HI", 4009, r.AlertHI}};
            for (const auto &l : limits)
                if (l.value != 0)
                    line(l.label, l.message, l.value);
        }
        void menu() {
            const struct
            {
                const char *name, *caption;
                qint32 number;
                void (W::*run)();
            } tools[] = {{"butZoom", "Zoom", 128, &W::zoom}, {"butBrowse", "Browse", 127, &W::browse}};
            for (const auto &tool : tools) {
                QAction *action = menu.addAction(EditMsg(tool.caption, tool.number));
                action->setObjectName(QLatin1String(tool.name));
            }
        }
        struct Column { const char *head; int width; qint32 id; };
        const Column columns[] = {{"Value", 80, 162}, {"Unit", 40, 0}};
        void header() {
            for (int i = 0; i < 2; ++i)
                add(GetMessageText(QLatin1String(columns[i].head), columns[i].id));
        }
        void elsewhere() {
            // A table of that name here is handed to no message call.
            const struct { const char *name; qint32 number; } tools[] = {{"Ignored", 901}};
            for (const auto &tool : tools)
                use(tool.name, tool.number);
            const struct { const char *english; int side; } sides[] = {{"Left", 1}};
            for (const auto &side : sides)
                add(GetMessageText(QLatin1String(side.english), side.side + 10));
        }
    )cpp");
    std::vector<std::pair<qint32, QString>> got;
    std::vector<int> lines;
    for (const ScannedMessage &m : ScanMessageCalls(source, ScanMessageShapes(header))) {
        got.emplace_back(m.number, m.text);
        lines.push_back(m.line);
    }
    const std::vector<std::pair<qint32, QString>> expected{
        {81, QStringLiteral("Overall")}, {82, QStringLiteral("BC")},       {4008, QStringLiteral("Danger HI")},
        {4009, QStringLiteral("Warning HI")}, {128, QStringLiteral("Zoom")}, {127, QStringLiteral("Browse")},
        {162, QStringLiteral("Value")}};
    EXPECT_EQ(got, expected);
    // Each element's own line.
    EXPECT_EQ(lines, (std::vector<int>{10, 10, 21, 22, 33, 33, 40}));
    // A row whose number is 0 is a text asked with no number.
    std::vector<std::pair<QString, int>> own;
    for (const ScannedMessage &m : ScanOwnTextCalls(source, ScanMessageShapes(header)))
        own.emplace_back(m.text, m.line);
    EXPECT_EQ(own, (std::vector<std::pair<QString, int>>{{QStringLiteral("Unit"), 40}}));
}

// Texts handed on through a helper of the code's own: a helper is known by
// what its body does with its text (a reason set from it, a reason or box
// given it, a result's braces, a join by a separator only), and each literal
// in a call's text place is read, both sides of a choice and each part of a
// join, but not the words of another call inside it (.arg(…), a message
// asked with its number).
TEST(MessageScan, FindsTheLiteralsHandedOnThroughHelpers)
{
    const QString header = QStringLiteral(R"cpp(
        struct WriteOutcome { static WriteOutcome Refused(const QString &reason) { return {1, reason}; } };
    )cpp");
    const QString source = QStringLiteral(R"cpp(
        QString Named(const QString &fileName, const QString &sentence) { return fileName + QStringLiteral(": ") + sentence; }
        QString Path(const QString &name) { return Folder() + QLatin1Char('/') + name; }
        QString Sql(const QString &column) { return QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Data"); }
        QString Label(const QString &english, qint32 number) { return GetMessageText(english, number); }
        Result Outcome(Status status, const QString &reason = QString()) { return Result{status, reason}; }
        void SetReason(QString *reason, const QString &text) { if (reason) *reason = text; }
        WriteOutcome Store(const QString &what) { return WriteOutcome::Refused(what + QStringLiteral(" is kept.")); }
        void f(QString *cause, const QString &name, int level) {
            auto fail = [cause](const QString &why) { if (cause) *cause = why; return 5; };
            fail(QStringLiteral("The route list holds no record of the route \"%1\".").arg(name));
            Outcome(Status::Missing, Named(name, QStringLiteral("there is no such file.")));
            Outcome(Status::Wrong,
                    Named(name, level == 2 ? QStringLiteral("First choice.") : u"Second choice."_s));
            SetReason(cause, QStringLiteral("Joined ") + QStringLiteral("words: %1").arg(QStringLiteral("inside arg")));
            Named(name, GetMessageText(QStringLiteral("Asked"), 12));
            Path(QStringLiteral("Orvanta.dat"));
            Sql(QStringLiteral("MeasDate"));
            Label("Plant", 138);
            Store(QStringLiteral("The stored record"));
            WriteOutcome::Refused(QStringLiteral("Through the header's helper"));
        }
        void g() { fail(QStringLiteral("Out of the lambda's block")); }
    )cpp");
    const std::vector<TextHelper> fromHeader = ScanTextHelpers(header);
    ASSERT_EQ(fromHeader.size(), 1u);
    EXPECT_EQ(fromHeader[0].Name, QStringLiteral("Refused"));
    std::vector<std::pair<QString, int>> got;
    for (const ScannedMessage &m : ScanHelperTexts(source, fromHeader))
        got.emplace_back(m.text, m.line);
    const std::vector<std::pair<QString, int>> expected{
        {QStringLiteral(" is kept."), 8},
        {QStringLiteral("The route list holds no record of the route \"%1\"."), 11},
        {QStringLiteral("there is no such file."), 12},
        {QStringLiteral("First choice."), 14},
        {QStringLiteral("Second choice."), 14},
        {QStringLiteral("Joined "), 15},
        {QStringLiteral("words: %1"), 15},
        {QStringLiteral("The stored record"), 20},
        {QStringLiteral("Through the header's helper"), 21}};
    EXPECT_EQ(got, expected);
}

// The calls that show a text are read whole: every argument, over lines,
// past a join or a choice and in a brace list, but not the words of the
// calls inside them.
TEST(MessageScan, ReadsTheCallsThatShowATextWhole)
{
    const QString source = QStringLiteral(R"cpp(
        void f() {
            ShowWarning(w, GetMessageText(QStringLiteral("Error saving shaft speed"), 9199) +
                           QStringLiteral(".\r\nThe shaft speed of this point is 0: set it "
                                          "first."));
            tree->setHeaderLabels({Text("Name", 124), QStringLiteral("Newest value")});
            bar->showMessage(QStringLiteral("Stored %1 at %2").arg(value, QStringLiteral("inside arg")));
            label->setText(empty ? QString() : QStringLiteral("First") + u"Second"_s);
            auto *box = new QGroupBox(QStringLiteral("Group"), this);
            other(QStringLiteral("Not shown"));
        }
        void setText(const QString &text) { m_text = QStringLiteral("Definition"); }
    )cpp");
    std::vector<std::pair<QString, int>> got;
    for (const ScannedMessage &m : ScanShownTexts(source))
        got.emplace_back(m.text, m.line);
    const std::vector<std::pair<QString, int>> expected{
        {QStringLiteral(".\r\nThe shaft speed of this point is 0: set it first."), 4},
        {QStringLiteral("Newest value"), 6},
        {QStringLiteral("Stored %1 at %2"), 7},
        {QStringLiteral("First"), 8},
        {QStringLiteral("Second"), 8},
        {QStringLiteral("Group"), 9}};
    EXPECT_EQ(got, expected);
}

// Every number the program asks for in its number tables and tool tips is in
// the table collected from the program's source.
TEST(MessageScan, TheProgramsOwnNumberTablesAreCollected)
{
    const QString root = SourceRoot();
    const auto messages = CollectMessages(MessageSourceFiles({root + QStringLiteral("/app"),
                                                              root + QStringLiteral("/spectrum")}));
    for (const qint32 number : {379, 380, 381, 388, 9174, 9175, 9176, 9564, 9069, 9070, 9071, 9072, 9073, 9074, 9075}) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(messages.count(number) == 1);
        EXPECT_FALSE(messages.at(number).isEmpty());
    }
    EXPECT_EQ(messages.at(9073), QStringLiteral("Delete selected rows"));
    EXPECT_EQ(messages.at(388), QStringLiteral("General"));
}

// Every text a window sets from a literal (a caption, a button, a tip, a
// place-holder, a message box's text), in a window's source or in module code
// that shows it, and every failure reason the module code hands to a window
// from a literal, is its design's own English as it stands, or set so for a
// reason: tests/fixtures/windowwords/literals.tsv names each, and every other
// text goes through the message table so that it follows the language. A new
// literal text fails here until it goes through the table or its row is added
// with its reason.
namespace {

// The rows "file<tab>text" of a words table, comment lines left out.
QSet<QString> WordRows(const QString &name)
{
    QSet<QString> rows;
    QFile table(FixturePath(QStringLiteral("windowwords/") + name));
    if (!table.open(QIODevice::ReadOnly))
        return rows;
    for (const QString &line : QString::fromUtf8(table.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1Char('#')))
            rows.insert(line);
    }
    return rows;
}

// The program's own sources: everything but the tests and the build tools.
bool ProgramSource(const QString &relative)
{
    return !relative.startsWith(QLatin1String("tests/")) && !relative.startsWith(QLatin1String("tools/"))
        && !relative.startsWith(QLatin1String("bench/"));
}

// A literal's text from its spelling (\\, \", \n, \r, \t, \uXXXX).
QString Unescaped(const QString &spelled)
{
    QString out;
    for (qsizetype i = 0; i < spelled.size(); ++i) {
        const QChar c = spelled.at(i);
        if (c != QLatin1Char('\\') || i + 1 == spelled.size()) {
            out += c;
            continue;
        }
        const QChar e = spelled.at(++i);
        if (e == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (e == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (e == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (e == QLatin1Char('u') && i + 4 < spelled.size()) {
            out += QChar(char16_t(spelled.mid(i + 1, 4).toUShort(nullptr, 16)));
            i += 4;
        } else
            out += e;
    }
    return out;
}

// The rows no text met any more, one a line, sorted.
QString LeftOverRows(const QSet<QString> &rows, const QSet<QString> &met)
{
    QStringList left;
    for (const QString &row : rows)
        if (!met.contains(row))
            left << row;
    left.sort();
    return left.join(QLatin1Char('\n'));
}

} // namespace

TEST(MessageScan, WindowTextsGoThroughTheTableButForTheDesignsOwn)
{
    const QSet<QString> own = WordRows(QStringLiteral("literals.tsv"));
    ASSERT_GT(own.size(), 150);
    // A literal with a word in it, set as a window's text or handed to a
    // message box: setToolTip(QStringLiteral("…")), new QLabel(u"…"_s, …),
    // ShowError(QStringLiteral("…") + …).
    static const QRegularExpression literalText(
        QStringLiteral("(setText|setToolTip|setWindowTitle|setPlaceholderText|setStatusTip|setWhatsThis|setTitle|"
                       "addAction|addItem|ShowError|ShowWarning|ShowPlainMessage|ShowInfo|ShowMessage|AskYesNo|setHeaderLabels?|"
                       "new (?:QLabel|QPushButton|QCheckBox|QRadioButton|QGroupBox|QToolButton|QAction))\\(\\s*"
                       "(?:[A-Za-z_:]+\\((?:[^()]|\\([^()]*\\))*\\)\\s*,\\s*)?"
                       "(?:QStringLiteral\\(|QLatin1String\\(|QString::fromLatin1\\(|QString::fromUtf8\\(|tr\\()?"
                       "u?\"([^\"]*[A-Za-z]{2}[^\"]*)\""));
    // A reason the module code hands to the window that tells of a failure:
    // WriteOutcome::Refused(QStringLiteral("…")), SetError(number, u"…"_s),
    // result.Message = QStringLiteral("…"), *reason = …, errors << ….
    static const QRegularExpression reasonText(
        QStringLiteral("(?:Refused\\(|SetError\\([^,]*,\\s*|(?:description|Message|Reason|RefusedReason|Error|m_error|"
                       "m_errorText|lastError|errorText|reason|error)\\s*=\\s*|Errors\\s*<<\\s*)"
                       "(?:QStringLiteral\\(|QLatin1String\\(|QString::fromLatin1\\(|QString::fromUtf8\\()"
                       "u?\"([^\"]*[A-Za-z]{2}[^\"]*)\""));
    // A message box's text or title after its owner: ShowWarning(this, u"…"_s),
    // QMessageBox::information(main, QStringLiteral("…"), …).
    static const QRegularExpression ownedBoxText(
        QStringLiteral("(?:ShowError|ShowWarning|ShowPlainMessage|ShowInfo|ShowInformation|ShowMessage|AskYesNo|QMessageBox::\\w+)\\(\\s*"
                       "(?:this|[a-z]\\w*|[A-Za-z_:]+\\(\\))\\s*,\\s*"
                       "(?:QStringLiteral\\(|QLatin1String\\(|QString::fromLatin1\\(|QString::fromUtf8\\(|tr\\()?"
                       "u?\"([^\"]*[A-Za-z]{2}[^\"]*)\""));
    const QString root = SourceRoot();
    QStringList found;
    QSet<QString> met;
    int windows = 0;
    // Each row's text as the program shows it, by file.
    QHash<QString, QList<std::pair<QString, QString>>> ownTexts;
    for (const QString &row : own) {
        const QString spelled = row.section(QLatin1Char('\t'), 1);
        ownTexts[row.section(QLatin1Char('\t'), 0, 0)].append({spelled, Unescaped(spelled)});
    }
    // The helpers a header defines or declares (a function or method taking
    // a QString), wherever their body is, are seen everywhere; a source's own
    // functions in the source, its lambdas in their block. A helper handing
    // its text to another's, in whatever file, is one too.
    std::vector<std::pair<QString, QString>> sources; // relative path, text
    for (const QString &path : MessageSourceFiles({root})) {
        QFile file(path);
        if (ProgramSource(path.mid(root.size() + 1)) && file.open(QIODevice::ReadOnly))
            sources.emplace_back(path.mid(root.size() + 1), QString::fromUtf8(file.readAll()));
    }
    static const QRegularExpression declared(QStringLiteral("(\\w+)\\s*\\([^;{}()]*QString[^;{}()]*\\)[^;{}()]*;"));
    QSet<QString> declaredNames;
    for (const auto &[relative, text] : sources)
        if (relative.endsWith(QLatin1String(".h")))
            for (auto it = declared.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                declaredNames.insert(m.captured(1) + QLatin1Char('/') + QString::number(m.captured(0).count(QLatin1Char(',')) + 1));
            }
    std::vector<TextHelper> headerHelpers;
    for (size_t known = size_t(-1); known != headerHelpers.size();) {
        known = headerHelpers.size();
        std::vector<TextHelper> all;
        for (const auto &[relative, text] : sources)
            for (const TextHelper &h : ScanTextHelpers(text, headerHelpers))
                if (h.ScopeFirstLine == 0
                    && (relative.endsWith(QLatin1String(".h"))
                        || declaredNames.contains(h.Name + QLatin1Char('/') + QString::number(h.Count))))
                    all.push_back(h);
        if (all.size() > headerHelpers.size())
            headerHelpers = all;
    }
    for (const QString &path : MessageSourceFiles({root})) {
        const QString relative = path.mid(root.size() + 1);
        if (!ProgramSource(relative) || !relative.endsWith(QLatin1String(".cpp")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        windows += relative.contains(QLatin1String("/ui/")) ? 1 : 0;
        const QString source = QString::fromUtf8(file.readAll());
        // The literals handed on through a helper, and those of the calls
        // that show a text read whole (over lines, past a join or a choice).
        std::vector<ScannedMessage> shown = ScanHelperTexts(source, headerHelpers);
        for (const ScannedMessage &m : ScanShownTexts(source))
            shown.push_back(m);
        for (const ScannedMessage &m : shown) {
            static const QRegularExpression word(QStringLiteral("[A-Za-z]{2}"));
            if (!word.match(m.text).hasMatch())
                continue;
            // A row gives a literal as the source spells it, adjacent literals
            // by their first.
            QString row;
            for (const auto &[spelled, text] : ownTexts.value(relative))
                if (m.text == text || (!text.isEmpty() && m.text.startsWith(text)))
                    row = relative + QLatin1Char('\t') + spelled;
            met.insert(row);
            const QString place = QStringLiteral("%1:%2: \"%3\"").arg(relative).arg(m.line).arg(BackslashEscaped(m.text));
            if (row.isEmpty() && !found.contains(place))
                found << place;
        }
        const QStringList lines = source.split(QLatin1Char('\n'));
        for (qsizetype n = 0; n < lines.size(); ++n) {
            for (auto it = literalText.globalMatch(lines[n]); it.hasNext();) {
                const QString text = it.next().captured(2);
                met.insert(relative + QLatin1Char('\t') + text);
                if (!own.contains(relative + QLatin1Char('\t') + text))
                    found << QStringLiteral("%1:%2: \"%3\"").arg(relative).arg(n + 1).arg(text);
            }
            for (const QRegularExpression *reasons : {&reasonText, &ownedBoxText})
            for (auto it = reasons->globalMatch(lines[n]); it.hasNext();) {
                const QString text = it.next().captured(1);
                met.insert(relative + QLatin1Char('\t') + text);
                const QString place = QStringLiteral("%1:%2: \"%3\"").arg(relative).arg(n + 1).arg(text);
                if (!own.contains(relative + QLatin1Char('\t') + text) && !found.contains(place))
                    found << place;
            }
        }
    }
    EXPECT_GT(windows, 100);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    // A row whose text is no longer set there is left over.
    EXPECT_EQ(LeftOverRows(own, met), QString());
}

// Every text asked with number 0 (English in every language) is one its
// window's or routine's design asks so, or gives with no number at all:
// tests/fixtures/windowwords/numberzero.tsv names each. A text no design gives
// that tells of a failure has a number of its own, so that it follows the
// language; a new text asked with 0 fails here until it has a number or its
// row, and a row whose text is no longer asked there fails too.
TEST(MessageScan, TextsAskedWithoutANumberAreTheDesignsOwn)
{
    const QSet<QString> rows = WordRows(QStringLiteral("numberzero.tsv"));
    ASSERT_GT(rows.size(), 50);
    const QString root = SourceRoot();
    QStringList unnamed;
    QSet<QString> asked;
    for (const MessageUse &use : CollectOwnTextUses(MessageSourceFiles({root}))) {
        const QString place = use.place.mid(root.size() + 1);
        const QString relative = place.left(place.lastIndexOf(QLatin1Char(':')));
        if (!ProgramSource(relative))
            continue;
        const QString row = relative + QLatin1Char('\t') + use.text;
        asked.insert(row);
        if (!rows.contains(row))
            unnamed << QStringLiteral("%1: \"%2\"").arg(place, use.text);
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(LeftOverRows(rows, asked), QString());
}
