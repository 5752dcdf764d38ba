// Writes the release notes of this version as a PDF document: the text of
// app/data/releasenotes.md (Markdown) on A4 pages, "{version}" replaced by
// the program's version. Run at build time; the document goes beside the
// program's other read-only defaults, under the name the new-version notice
// opens (Orvanta_SP_<major>_<minor>_<revision>.pdf).
//
//   makereleasenotes <notes.md> <output.pdf>

#include "common/programsettings.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    // Fonts need a platform; no display is wanted.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: makereleasenotes <notes.md> <output.pdf>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "makereleasenotes: %s: %s\n", argv[1], qPrintable(source.errorString()));
        return 1;
    }
    const QString version =
        QStringLiteral("%1.%2.%3").arg(ProgramVersionMajor).arg(ProgramVersionMinor).arg(ProgramVersionRevision);
    const QString text = QString::fromUtf8(source.readAll()).replace(QStringLiteral("{version}"), version);

    // Written under a temporary name and renamed once complete: a build
    // stopped half-way leaves no half document behind.
    const QString target = QString::fromLocal8Bit(argv[2]);
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    {
        QPdfWriter pdf(partial);
        pdf.setTitle(QStringLiteral("Orvanta %1 release notes").arg(version));
        pdf.setCreator(QStringLiteral("Orvanta"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                      QPageLayout::Millimeter));
        QTextDocument document;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(10);
        document.setDefaultFont(font);
        document.setMarkdown(text);
        document.print(&pdf);
    }
    QFile written(partial);
    if (!written.exists() || written.size() == 0) {
        std::fprintf(stderr, "makereleasenotes: %s was not written\n", qPrintable(partial));
        return 1;
    }
    QFile::remove(target);
    if (!written.rename(target)) {
        std::fprintf(stderr, "makereleasenotes: %s: %s\n", qPrintable(target), qPrintable(written.errorString()));
        return 1;
    }
    return 0;
}
