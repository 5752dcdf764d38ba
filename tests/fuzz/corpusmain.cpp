#include "fuzztarget.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>
#include <random>
#include <string>

// Runs a fuzz target over the files of the folders given on the command line
// and, for each file, over `--mutations N` (default 1000) variants made with a
// fixed seed: bytes changed, inserted, removed and blocks repeated. Exit code
// 0 when every input ran; a crash or a sanitizer report ends the program.
int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    int mutations = 1000;
    QStringList folders;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mutations" && i + 1 < argc)
            mutations = std::atoi(argv[++i]);
        else
            folders << QString::fromLocal8Bit(argv[i]);
    }
    std::mt19937 random(20261218);
    const char interesting[] = "{}\\';\n=[]0123456789-\xff\x80";
    long inputs = 0;
    for (const QString &folder : folders) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString &path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray seed = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(seed.constData()), size_t(seed.size()));
            ++inputs;
            for (int m = 0; m < mutations; ++m) {
                QByteArray bytes = seed;
                const int edits = 1 + int(random() % 4);
                for (int e = 0; e < edits; ++e) {
                    const qsizetype at = bytes.isEmpty() ? 0 : qsizetype(random() % size_t(bytes.size()));
                    const char c = random() % 2 ? interesting[random() % (sizeof interesting - 1)] : char(random());
                    switch (random() % 5) {
                    case 0:
                        if (!bytes.isEmpty())
                            bytes[at] = c;
                        break;
                    case 1:
                        bytes.insert(at, c);
                        break;
                    case 2:
                        bytes.remove(at, 1 + qsizetype(random() % 8));
                        break;
                    case 3:
                        bytes.truncate(at);
                        break;
                    default:
                        bytes.insert(at, bytes.mid(at, 1 + qsizetype(random() % 16)));
                        break;
                    }
                }
                LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
                ++inputs;
            }
        }
    }
    std::printf("%ld inputs ran\n", inputs);
    return inputs > 0 ? 0 : 1;
}
