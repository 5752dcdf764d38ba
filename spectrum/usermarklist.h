#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <vector>

// UserMarkList: the user marks of one stored measurement, kept as one text in
// the LabelDetails column of its row. Every mark is one line ended by CR LF:
// four fields, each ended by ";@", each starting with its four-character key
// (prefix "SP" spectrum, "TS" time signal, "EN" envelope spectrum, then the
// field number and "="):
//   1 start of the marked interval (Hz; seconds on a time signal)
//   2 end of the interval (may lie below the start)
//   3 height: the pointer's y over the plot picture's height (0 top, 1 bottom)
//   4 the mark's text (" " for a new mark)
// e.g. "SP1=100;@SP2=150.5;@SP3=0.42;@SP4= ;@\r\n". Numbers are 32-bit floats
// in the user's locale (up to 7 significant digits, no grouping); readers take
// "," or "." as the decimal separator. Keys compare case-sensitively.
//
// The edit and remove operations act on one line, named by its number and its
// text as the window last showed it, so that two identical lines stay apart and
// a list changed meanwhile by another window is changed where the mark now is.

// Lines of a list that the plot shows and that can be picked.
constexpr int kShownUserMarks = 62;

// "SP", "TS" or "EN" for the plot kinds 1, 2 and 3; "SP" for any other kind.
QString UserMarkPrefix(quint8 plotKind);

struct UserMark
{
    int Line = 0;          // 1-based line number in the list
    QString Tag;           // the line as stored, CR LF included
    bool HasStart = false; // the field holds its key (a non-number reads as 0)
    bool HasEnd = false;
    bool HasHeight = false;
    float Start = 0, End = 0;
    double Height = 0;     // over the picture's height
    QString Text;          // field 4 after its key, blanks at both ends removed
    // Start and end present and a height other than 0 (a start or end of 0 is a
    // place like any other).
    bool Drawable() const { return HasStart && HasEnd && HasHeight && Height != 0; }
};

// The first `maxLines` marks of `list`. A last line without its CR LF is read
// as far as it goes; a missing key leaves its field unset.
std::vector<UserMark> ParseUserMarks(const QString &list, const QString &prefix, int maxLines = kShownUserMarks);

// A float as the list stores it in `locale`: up to 7 significant digits, the
// locale's decimal separator, no grouping.
QString UserMarkNumberText(float value, const QLocale &locale = QLocale());
// `text` without the list's separators (";@", CR, LF), which would break it.
QString CleanUserMarkText(const QString &text);
// A new mark line, CR LF included; the text is cleaned first.
QString UserMarkLine(const QString &prefix, float start, float end, float height, const QString &text = QStringLiteral(" "),
                     const QLocale &locale = QLocale());

// `list` with `line` appended (a last line without its CR LF gets one first).
QString AppendUserMark(const QString &list, const QString &line);
// The number of the line that holds the mark shown as line `line` with text
// `tag` (CR LF included or not): `line` itself while it still reads so, else
// the first line that does; 0 when none does.
int FindUserMark(const QString &list, int line, const QString &tag);
// The text of the mark shown as `line`/`tag` changed to `text` (cleaned):
// field 4 becomes the key and the text. Unchanged when the mark is gone or its
// field 4 reads so already; `changed` (optional) tells which.
QString EditUserMark(const QString &list, int line, const QString &tag, const QString &prefix, const QString &text,
                     bool *changed = nullptr);
// `list` without the mark shown as `line`/`tag`; unchanged when it is gone.
QString RemoveUserMark(const QString &list, int line, const QString &tag, bool *changed = nullptr);
// The text of field 4 of a mark line for the edit box: the field after its
// key with every further occurrence of the key removed; empty without the key.
QString UserMarkEditText(const QString &tag, const QString &prefix);
