/*
 * Gives report tests two things: helpers that add rows to the editor fixture's database, and a way
 * to read a finished report back as text. The rows form a chain of plant, machine, point,
 * direction and data, in which each helper returns the new row's key for use as the parent of the
 * next. PdfText writes the report to a scratch file and runs the external pdftotext on it, so that
 * tool must be installed.
 */
#pragma once

// The report windows' database: the editor fixture's plant and machines with
// points, directions and measurements added as a test needs them, and the
// PDF of a report read back as text.

#include "editorfixture.h"

#include "reports/reportdocument.h"

#include <QProcess>

namespace reportwindowstest {

using namespace editortest;

// A measurement needs its parents first: AddPoint's result goes to AddDirection, and that result
// to AddData. The helpers return a value, so they check with EXPECT and carry on after a failed
// insert; a key that was never set reads as 0. Siblings left at the default TreeOrder of 0 tie, so
// a test about their order should pass distinct values.
class ReportWindowsDatabase : public EditorDatabase
{
protected:
    qint32 AddPlant(const QString &name, int treeOrder = 0)
    {
        QVariant key;
        EXPECT_TRUE(db().Insert(QStringLiteral("Plant"),
                                {{QStringLiteral("Name"), name}, {QStringLiteral("TreeOrder"), treeOrder}}, &key));
        return key.toInt();
    }
    qint32 AddMachine(qint32 plantId, const QString &name, int treeOrder = 0)
    {
        QVariant key;
        EXPECT_TRUE(db().Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plantId},
                                                           {QStringLiteral("Name"), name},
                                                           {QStringLiteral("TreeOrder"), treeOrder}},
                                &key));
        return key.toInt();
    }
    qint32 AddPoint(qint32 machineId, const QString &name, int treeOrder = 0)
    {
        QVariant key;
        EXPECT_TRUE(db().Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machineId},
                                                         {QStringLiteral("Name"), name},
                                                         {QStringLiteral("TreeOrder"), treeOrder}},
                                &key));
        return key.toInt();
    }
    qint32 AddDirection(qint32 pointId, const QString &name, int treeOrder = 0)
    {
        QVariant key;
        EXPECT_TRUE(db().Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), pointId},
                                                             {QStringLiteral("Name"), name},
                                                             {QStringLiteral("TreeOrder"), treeOrder}},
                                &key));
        return key.toInt();
    }
    qint32 AddData(qint32 directionId, double measDate, double transDate, int flagByte = 0, int unitCode = 1)
    {
        QVariant key;
        EXPECT_TRUE(db().Insert(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), directionId},
                                                        {QStringLiteral("MeasDate"), measDate},
                                                        {QStringLiteral("TransDate"), transDate},
                                                        {QStringLiteral("FlagByte"), flagByte},
                                                        {QStringLiteral("UnitCode"), unitCode}},
                                &key));
        return key.toInt();
    }
};

// The text of the document's PDF (pdftotext, with -layout when asked).
inline QString PdfText(const ReportDocument &doc, bool layout = false)
{
    const QString pdf = TestScratchFolder(QStringLiteral("reportpdf")) + QStringLiteral("/r.pdf");
    EXPECT_TRUE(doc.WritePdf(pdf).IsWritten());
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    // The options have to precede the file name, and the final "-" sends the text to standard
    // output instead of a file.
    args << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    // Blocks until the tool has ended, for at most 60 seconds, so that its whole output is there
    // to be read. If the tool cannot be started, the returned text is empty.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace reportwindowstest
