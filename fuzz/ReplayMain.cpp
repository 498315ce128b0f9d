// The fuzz targets in the normal tree: each input named on the command line (a file, or a folder of
// them) is run once, as libFuzzer runs the files it is given. The tests replay every seed through it
// and run each target's self-test. A broken invariant ends the run with exit status 1 (FUZZ_CHECK has
// printed which one).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    // FUZZ_CHECK aborts, as libFuzzer wants; here that is a plain failure, not a crash.
    std::signal(SIGABRT, [](int) { std::_Exit(1); });
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        const QString name = QFile::decodeName(argv[i]);
        if (QFileInfo(name).isDir()) {
            const QDir folder(name);
            for (const QString& entry : folder.entryList(QDir::Files, QDir::Name))
                inputs << folder.filePath(entry);
        } else {
            inputs << name;
        }
    }
    for (const QString& input : inputs) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(input));
            return 2;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "running %s\n", qPrintable(input));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                               static_cast<size_t>(bytes.size()));
    }
    std::fprintf(stderr, "%lld inputs run\n", static_cast<long long>(inputs.size()));
    return 0;
}
