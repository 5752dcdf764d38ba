#pragma once

#include <QString>

#include <functional>

// Every test case starts with a fresh, empty program folder and settings store
// in a temporary folder of its own (set up by the test main before the case
// runs and removed after it). These give their paths.
QString TestProgramFolder();
QString TestSettingsStore();

// A fresh scratch folder inside the test's temporary folder.
QString TestScratchFolder(const QString &name);

// Full path of a file under tests/fixtures.
QString FixturePath(const QString &relative);
// The root of the source tree (the tests that read the program's own sources).
QString SourceRoot();

// The profile every test case of a program starts from, made once the case's
// folders are set and undone at its end (firststartprofile.cpp installs the
// program's own first start); without one a case starts from empty folders.
void SetTestCaseProfile(std::function<void()> make, std::function<void()> undo);
