// Builds the message table shipped with the program: the fixed rows of a
// TSV file, then the English text of every message number the code asks for
// through GetMessageText, collected from the source folders. A number the
// code asks with two different texts fails the build, naming both places.
//
//   orv_msgtable <table.mdb> <fixed-rows.tsv> <source folder>...
//
// The table is replaced only when its content changes, so that a build with
// no new message leaves it (and whatever depends on it) alone.

#include "common/messages.h"
#include "common/messagescan.h"
#include "database/messagetablefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <map>
#include <set>

namespace {

bool readFixedRows(const QString &path, std::vector<MessageRow> &messages, std::vector<FormRow> &forms)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        QString line = QString::fromUtf8(file.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool ok = false;
        const qint32 number = fields.value(1).toInt(&ok);
        if (fields[0] == QLatin1String("M") && ok && fields.size() >= 3) {
            MessageRow row;
            row.Nrcrt = number;
            for (int i = 0; i < 6; ++i) {
                const QString text = fields.value(2 + i, QStringLiteral("\\N"));
                if (text != QLatin1String("\\N"))
                    row.Lang[size_t(i)] = text;
            }
            messages.push_back(row);
        } else if (fields[0] == QLatin1String("F") && ok && fields.size() >= 3) {
            forms.push_back(FormRow{number, fields[2]});
        } else {
            std::fprintf(stderr, "%s:%d: not a row\n", qPrintable(path), lineNumber);
            return false;
        }
    }
    return true;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: orv_msgtable <table.mdb> <fixed-rows.tsv> <source folder>...\n");
        return 2;
    }
    const QString table = args[1];
    std::vector<MessageRow> messages;
    std::vector<FormRow> forms;
    if (!readFixedRows(args[2], messages, forms)) {
        std::fprintf(stderr, "orv_msgtable: cannot read %s\n", qPrintable(args[2]));
        return 1;
    }
    std::set<qint32> numbers;
    for (const MessageRow &row : messages)
        numbers.insert(row.Nrcrt);

    // A number stands for one text: the table holds one text a number, so a
    // window that asked it with other words would show another window's.
    const std::vector<MessageUse> uses = CollectMessageUses(MessageSourceFiles(args.mid(3)));
    const QStringList clashes = MessageTextClashes(uses);
    if (!clashes.isEmpty()) {
        for (const QString &clash : clashes)
            std::fprintf(stderr, "%s\n", qPrintable(clash));
        std::fprintf(stderr, "orv_msgtable: %lld uses of a message number with another text; "
                             "give each text a number of its own\n",
                     static_cast<long long>(clashes.size()));
        return 1;
    }
    std::map<qint32, QString> collected;
    for (const MessageUse &use : uses)
        collected.emplace(use.number, use.text);
    for (const auto &[number, text] : collected) {
        if (numbers.count(number))
            continue;
        MessageRow row;
        row.Nrcrt = number;
        row.Lang[0] = text;
        messages.push_back(row);
    }
    std::sort(messages.begin(), messages.end(),
              [](const MessageRow &a, const MessageRow &b) { return a.Nrcrt < b.Nrcrt; });

    // Hidden, so that a file left by an interrupted build is never installed as a default.
    const QFileInfo tableInfo(table);
    const QString fresh = tableInfo.absolutePath() + QStringLiteral("/.") + tableInfo.fileName() + QStringLiteral(".new");
    if (!WriteMessageTableFile(fresh, messages, forms)) {
        std::fprintf(stderr, "orv_msgtable: cannot write %s\n", qPrintable(fresh));
        return 1;
    }
    if (QFileInfo::exists(table) && fileBytes(table) == fileBytes(fresh)) {
        QFile::remove(fresh);
        return 0;
    }
    QFile::remove(table);
    if (!QFile::rename(fresh, table)) {
        std::fprintf(stderr, "orv_msgtable: cannot replace %s\n", qPrintable(table));
        return 1;
    }
    std::fprintf(stdout, "message table: %zu messages\n", messages.size());
    return 0;
}
