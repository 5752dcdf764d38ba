#pragma once

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// A fuzz target: LLVMFuzzerTestOneInput takes one input and must neither
// crash nor trip a sanitizer on any bytes. Each target is built twice: with
// corpusmain.cpp, which feeds it every file of its corpus and a fixed set of
// mutations of them (a few seconds, run by CTest), and, when configured with
// clang and ORVANTA_FUZZ=ON, with libFuzzer for runs of any length (see
// tests/fuzz/README.md).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

// The application object the targets that lay out text need, off screen.
inline void FuzzApplication(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
}
