/*
 * Plays an instrument that keeps files by type and serves them over text commands: Handle logs
 * each command, remembers the type chosen last, and lists, sends or erases files of that type. The
 * test fills the store and sets the limits and silences through locking setters, while Handle
 * works on the instrument's thread with the mutex already held. The static builders make binary
 * files whose first word is a count derived from their size.
 */
#include "simulatedpendix.h"

#include <QtEndian>

#include <cstring>

namespace {

void PutLong(QByteArray &b, qsizetype at, qint32 v)
{
    qToLittleEndian<qint32>(v, b.data() + at);
}

void PutSingle(QByteArray &b, qsizetype at, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    qToLittleEndian<quint32>(bits, b.data() + at);
}

QByteArray WithWordCount(QByteArray file)
{
    // The count is the length in 4-byte words less three: 4,144 bytes give 1036 - 3 = 1033.
    SimulatedPendix::SetWordCount(file, qint32(file.size() / 4 - 3));
    return file;
}

} // namespace

SimulatedPendix::SimulatedPendix() = default;

SimulatedPendix::~SimulatedPendix()
{
    Stop();
}

void SimulatedPendix::AddFile(char type, const QString &line, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Equal lines are kept side by side: a get sends every match, an erase removes the first.
    m_files[type].append({line, bytes});
}

QStringList SimulatedPendix::Lines(char type) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList lines;
    for (const File &f : m_files.value(type))
        lines << f.Line;
    return lines;
}

void SimulatedPendix::SetDirectoryText(char type, const QByteArray &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The text stands in for the listing only, even when it is empty; gets and erases still go by
    // the files.
    m_directoryText[type] = text;
}

void SimulatedPendix::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

void SimulatedPendix::SetVersion(const QByteArray &reply, bool prompt)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_version = reply;
    m_versionPrompt = prompt;
}

void SimulatedPendix::SetEraseAnswered(bool answered)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_eraseAnswered = answered;
}

void SimulatedPendix::SetSendLimit(qint64 bytes, char type)
{
    // Handle takes a negative limit as no limit and type 0 as all types.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sendLimit = bytes;
    m_sendLimitType = type;
}

QList<QByteArray> SimulatedPendix::Commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

QList<QByteArray> SimulatedPendix::FileCommands() const
{
    QList<QByteArray> result;
    // Commands locks the mutex itself and returns a copy, so holding the lock here too would
    // deadlock.
    for (const QByteArray &c : Commands()) {
        if (c.startsWith('G') || c.startsWith('E'))
            result << c;
    }
    return result;
}

void SimulatedPendix::Handle(QByteArray &pending)
{
    while (!pending.isEmpty()) {
        if (TakeAttention(pending, m_commands, m_silent))
            continue;
        qsizetype end = -1;
        for (qsizetype i = 0; i < pending.size(); ++i) {
            // The first CR or NUL ends a command; bytes with neither wait in `pending` for more.
            if (pending.at(i) == '\r' || pending.at(i) == '\0') {
                end = i;
                break;
            }
        }
        if (end < 0)
            return;
        const QByteArray command = pending.left(end);
        pending.remove(0, end + 1);
        m_commands << command;
        if (m_silent)
            continue;
        if (command == "Q") {
            Reply("Q>");
        } else if (command == "V") {
            Reply(m_versionPrompt ? m_version + ">" : m_version);
        } else if (command == "MB" || command == "MT") {
            Reply(command.mid(1, 1) + ">");
        } else if (command.size() == 2 && command.at(0) == 'T' && QByteArray("FTEUB").contains(command.at(1))) {
            m_type = command.at(1);
            Reply(command.mid(1, 1) + ">");
        } else if (command == "D") {
            QByteArray text;
            if (m_directoryText.contains(m_type)) {
                text = m_directoryText.value(m_type);
            } else {
                for (const File &f : m_files.value(m_type))
                    text += f.Line.toLatin1() + "\r\n";
            }
            Reply(text + ">");
        } else if (command.startsWith('G')) {
            const QString name = QString::fromLatin1(command.mid(1));
            for (const File &f : m_files.value(m_type)) {
                if (f.Line != name)
                    continue;
                // Type B files go out with two zero bytes in front and ">", CR, LF behind, so 10
                // bytes become 15. The limit below counts these extra bytes too.
                QByteArray bytes = m_type == 'B' ? QByteArray(2, '\0') + f.Bytes + ">\r\n" : f.Bytes;
                if (m_sendLimit >= 0 && (m_sendLimitType == 0 || m_sendLimitType == m_type))
                    bytes.truncate(m_sendLimit);
                Reply(bytes);
            }
        } else if (command.startsWith('E')) {
            const QString name = QString::fromLatin1(command.mid(1));
            // With the answer switched off the file is kept as well; the command is merely logged.
            if (!m_eraseAnswered)
                continue;
            QList<File> &files = m_files[m_type];
            for (qsizetype i = 0; i < files.size(); ++i) {
                if (files.at(i).Line == name) {
                    files.removeAt(i);
                    break;
                }
            }
            // This is sent whether or not a line matched the name.
            Reply(">");
        }
    }
}

QByteArray SimulatedPendix::SpectrumFile(int channels, qint32 linesSetting, qint32 maxFreq, qint32 unit1,
                                         qint32 unit2, float bc1, float bc2, float speed,
                                         const std::function<float(int, int)> &value)
{
    const bool shortLayout = linesSetting == 1600;
    // The setting 1600 gives 1600 lines for one channel or 800 for each of two, any other setting
    // 6400 or 3200. The size is thus the same for one channel or two: 6,448 bytes in the short
    // layout, 25,648 in the long one.
    const int perChannel = channels == 1 ? (shortLayout ? 1600 : 6400) : (shortLayout ? 800 : 3200);
    const int channelCount = channels == 1 ? 1 : 2;
    QByteArray file(48 + 4 * perChannel * channelCount, '\0');
    PutLong(file, 4, channels);
    PutSingle(file, 8, speed);
    PutLong(file, 12, maxFreq);
    PutLong(file, 20, linesSetting);
    PutLong(file, 32, unit1);
    PutLong(file, 36, unit2);
    PutSingle(file, 40, bc1);
    PutSingle(file, 44, bc2);
    for (int c = 0; c < channelCount; ++c) {
        // The channels stand one after the other, not interleaved: in the short layout the second
        // one starts at 48 + 4 * 800 = 3248.
        for (int i = 0; i < perChannel; ++i)
            PutSingle(file, 48 + 4 * (c * perChannel + i), value(c, i));
    }
    return WithWordCount(file);
}

QByteArray SimulatedPendix::TimeSignalFile(float speed, qint32 unit1, qint32 unit2, float bc1, float bc2,
                                           const std::function<float(int)> &sample)
{
    // This is the 48-byte header and 16,384 samples of four bytes. The channel field is fixed at
    // 1, though both units and both BC values are stored.
    QByteArray file(65584, '\0');
    PutLong(file, 4, 1);
    PutSingle(file, 8, speed);
    PutLong(file, 32, unit1);
    PutLong(file, 36, unit2);
    PutSingle(file, 40, bc1);
    PutSingle(file, 44, bc2);
    for (int i = 0; i < 16384; ++i)
        PutSingle(file, 48 + 4 * i, sample(i));
    return WithWordCount(file);
}

QByteArray SimulatedPendix::EnvelopeFile(int channels, qint32 unit, float speed, const std::vector<float> &lines)
{
    QByteArray file(48 + 4096, '\0');
    PutLong(file, 4, channels);
    PutSingle(file, 8, speed);
    PutLong(file, 36, unit);
    for (size_t k = 0; k < lines.size() && k < 1024; ++k)
        PutSingle(file, 48 + 4 * qsizetype(k), lines[k]);
    return WithWordCount(file);
}

QByteArray SimulatedPendix::CoastDownFile(int channels, qint32 unit1, qint32 unit2,
                                          const std::vector<std::vector<float>> &points)
{
    // A point holds three floats for one channel and five otherwise; missing values stay 0 and
    // extra ones are dropped. With two channels, three points make 40 + 3 * 20 = 100 bytes, and
    // value 2 of point 1 lies at 40 + 20 + 8 = 68.
    const int size = channels == 1 ? 12 : 20;
    QByteArray file(40 + size * qsizetype(points.size()), '\0');
    PutLong(file, 4, channels);
    PutLong(file, 8, qint32(points.size()));
    PutLong(file, 12, unit1);
    PutLong(file, 16, unit2);
    for (size_t p = 0; p < points.size(); ++p) {
        for (size_t v = 0; v < points[p].size() && int(v) < size / 4; ++v)
            PutSingle(file, 40 + size * qsizetype(p) + 4 * qsizetype(v), points[p][v]);
    }
    return WithWordCount(file);
}

void SimulatedPendix::SetWordCount(QByteArray &file, qint32 wordCount)
{
    // Only the first four bytes change, so a finished file can be given a count that disagrees
    // with its length.
    PutLong(file, 0, wordCount);
}
