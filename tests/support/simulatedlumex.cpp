/*
 * Plays a route collector that takes text commands: Handle splits the received bytes into
 * attentions, route definitions and CR-ended commands, logs them and answers from what the test
 * has set. The type chosen last is kept in m_type and decides what the later directory, erase and
 * get commands refer to. Test and instrument thread share this state under the base class's mutex,
 * which is already held when Handle runs. The static functions build information replies and
 * binary files for a test to load.
 */
#include "simulatedlumex.h"

#include <QDateTime>
#include <QtEndian>

#include <cstring>

namespace {

// This and the two helpers below write in place and don't grow the array, so the caller has to
// size it first.
void LumexPutLong(QByteArray &b, qsizetype at, qint32 v)
{
    qToLittleEndian<qint32>(v, b.data() + at);
}

void PutShort(QByteArray &b, qsizetype at, qint16 v)
{
    qToLittleEndian<qint16>(v, b.data() + at);
}

void PutFloat(QByteArray &b, qsizetype at, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    qToLittleEndian<quint32>(bits, b.data() + at);
}

} // namespace

namespace {

QList<QByteArray> DefaultTransducers()
{
    QList<QByteArray> transducers;
    for (int i = 0; i < 10; ++i)
        transducers << QByteArray::number(i) + " 1 100 ACC " + QByteArray::number(i);
    return transducers;
}

} // namespace

SimulatedLumex::SimulatedLumex()
{
    m_information = InformationReply("LX 2.10", 512, "18/12/2026 06:30:00", DefaultTransducers());
}

QByteArray SimulatedLumex::InformationOfNow()
{
    // The clock is read once, at this call, and stands still in the reply however late it is sent.
    return InformationReply(
        "LX 2.10", 512, QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toLatin1(),
        DefaultTransducers());
}

SimulatedLumex::~SimulatedLumex()
{
    Stop();
}

QByteArray SimulatedLumex::InformationReply(const QByteArray &version, int freeKb, const QByteArray &clock,
                                            const QList<QByteArray> &transducers)
{
    // The prompt is left out because Handle appends the ">" when it answers "I".
    QByteArray reply = version + "\r\n" + QByteArray::number(freeKb) + "\r\n" + clock + "\r\n";
    for (const QByteArray &line : transducers)
        reply += line + "\r\n";
    return reply;
}

QByteArray SimulatedLumex::NamingInformation()
{
    return InformationReply("LX 3.00 ***", 512, "18/12/2026 06:30:00", QList<QByteArray>(10, "0 1 100 ACC"));
}

void SimulatedLumex::SetInformation(const QByteArray &reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_information = reply;
}

void SimulatedLumex::SetVersion(const QByteArray &reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_version = reply;
}

void SimulatedLumex::SetDirectory(const QByteArray &type, const QByteArray &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_directories[type] = text;
}

void SimulatedLumex::AddFile(const QByteArray &type, const QByteArray &name, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Files go under the "T" codes even if they are fetched through a named list, since Handle
    // turns "NR ROUTE_1" into "TR". Adding a name again replaces its bytes.
    m_files[type][name] = bytes;
}

void SimulatedLumex::SetSendLimit(qint64 bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sendLimit = bytes;
}

void SimulatedLumex::SetDirectoryLimit(qint64 bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_directoryLimit = bytes;
}

void SimulatedLumex::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

void SimulatedLumex::SetDefinitionAnswer(DefinitionAnswer answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_definitionAnswer = answer;
}

QList<QByteArray> SimulatedLumex::Definitions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_definitions;
}

QList<QByteArray> SimulatedLumex::Erased() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_erased;
}

QList<QByteArray> SimulatedLumex::Commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

void SimulatedLumex::Handle(QByteArray &pending)
{
    while (!pending.isEmpty()) {
        if (TakeAttention(pending, m_commands, m_silent))
            continue;
        // A definition may hold CRs of its own, so it has to be recognised before the split at CR
        // below. Under another type the same bytes are taken as ordinary commands.
        if (m_type == "TL" && pending.startsWith("P ")) {
            // A route definition: lines of its own, ended by "]" and CR.
            const qsizetype end = pending.indexOf("]\r");
            if (end < 0)
                return;
            // `end` is the place of the "]", which the log keeps; end + 2 takes the CR away as
            // well.
            m_definitions << pending.left(end + 1);
            m_commands << QByteArray("P");
            pending.remove(0, end + 2);
            if (m_silent || m_definitionAnswer == DefinitionAnswer::Silent)
                continue;
            Reply(m_definitionAnswer == DefinitionAnswer::Accept ? QByteArray(">") : QByteArray("?>"));
            continue;
        }
        const qsizetype end = pending.indexOf('\r');
        if (end < 0)
            return;
        const QByteArray command = pending.left(end);
        pending.remove(0, end + 1);
        m_commands << command;
        if (m_silent)
            continue;
        if (command == "Q") {
            Reply("Q>");
        } else if (command == "I") {
            Reply(m_information + ">");
        } else if (command == "V" && !m_version.isEmpty()) {
            Reply(m_version + ">");
        } else if (command == "MB" || command == "MT") {
            Reply(command.mid(1, 1) + ">");
        } else if (command == "TL" || command == "TR" || command == "TH" || command == "TG"
                   || command == "NR "
                   || ((command.startsWith("NR ") || command.startsWith("NH ") || command.startsWith("NG "))
                       && command.size() > 3)) {
            // The reply is the second letter, so "NR ROUTE_1" gives "R>". "NH " and "NG " without
            // a name fail the test above, get "?>" and leave the type as it was.
            m_type = command;
            Reply(command.mid(1, 1) + ">");
        } else if (command == "D") {
            const bool everyRoute = m_type == "NR " && !m_directories.contains(m_type);
            QByteArray list = m_directories.value(everyRoute ? QByteArray("TR") : m_type) + ">";
            // The cut comes after the prompt was added, so a limit below the full length loses the
            // ">" too, and 0 sends nothing.
            if (m_directoryLimit >= 0)
                list.truncate(m_directoryLimit);
            Reply(list);
        } else if (command.startsWith('E') && m_type == "TL") {
            // Only the name is noted; the directory stays as set, so a later "D" still lists the
            // route.
            m_erased << command.mid(1);
            Reply(">");
        } else if (command.startsWith('G')) {
            const QByteArray fileType = m_type.startsWith('N') ? "T" + m_type.mid(1, 1) : m_type;
            // An unknown name gives empty bytes and therefore no reply at all. Files are sent
            // without a prompt behind them.
            QByteArray bytes = m_files.value(fileType).value(command.mid(1));
            if (m_sendLimit >= 0)
                bytes.truncate(m_sendLimit);
            Reply(bytes);
        } else {
            Reply("?>");
        }
    }
}

QByteArray SimulatedLumex::SpectrumFile(qint32 date, qint32 time, qint32 unit, float fmax, float speed,
                                        qint32 blockLines, float bc, const QByteArray &codes, const QList<float> &lines)
{
    // A header of 100 bytes and four for each value: 400 lines make 1,700 bytes. blockLines is
    // written as given and may differ from the number of values.
    QByteArray file(100 + 4 * lines.size(), '\0');
    LumexPutLong(file, 0, date);
    LumexPutLong(file, 4, time);
    LumexPutLong(file, 12, unit);
    PutFloat(file, 16, fmax);
    PutFloat(file, 20, speed);
    LumexPutLong(file, 32, blockLines);
    PutFloat(file, 52, bc);
    // Cut at 40, the codes end at byte 99 and can't run into the first value at 100.
    std::memcpy(file.data() + 60, codes.constData(), size_t(qMin<qsizetype>(codes.size(), 40)));
    for (qsizetype i = 0; i < lines.size(); ++i)
        PutFloat(file, 100 + 4 * i, lines.at(i));
    return file;
}

QByteArray SimulatedLumex::TimeSignalFile(float speed, qint32 unit, float bc, float (*sample)(int))
{
    // The 65,536 bytes behind the header are 16,384 samples of four bytes.
    QByteArray file(48 + 65536, '\0');
    PutFloat(file, 8, speed);
    LumexPutLong(file, 32, unit);
    PutFloat(file, 40, bc);
    for (int i = 0; i < 16384; ++i)
        PutFloat(file, 48 + 4 * i, sample(i));
    return file;
}

QByteArray SimulatedLumex::EnvelopeFile(float speed, qint16 unit, qint16 detection, const QList<float> &lines)
{
    // There is room for 1,024 lines; a shorter list leaves zeros behind it and the rest of a
    // longer one is ignored.
    QByteArray file(48 + 4096, '\0');
    PutFloat(file, 8, speed);
    PutShort(file, 12, unit);
    PutShort(file, 20, detection);
    for (qsizetype i = 0; i < lines.size() && i < 1024; ++i)
        PutFloat(file, 48 + 4 * i, lines.at(i));
    return file;
}
