#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// SANE's "test" back end through the real libsane: SANE_CONFIG_DIR points at a folder of this
// process, where dll.conf names the back ends and test.conf gives the test back end its values
// (two devices, "test:0" and "test:1", 50 dpi, 80 x 100 mm), after them the given lines, which
// override them ("test-picture \"Color pattern\"\n"). libsane reads the variable once a process
// but the files at every sane_init, so each test writes them before it starts SANE.
inline void useSaneTestBackend(const QByteArray &dllConf = "test\n", const QByteArray &testConfLines = {})
{
    static QTemporaryDir folder;
    static const bool pointed = qputenv("SANE_CONFIG_DIR", QFile::encodeName(folder.path()));
    ASSERT_TRUE(folder.isValid() && pointed);
    static const char testConf[] = "number_of_devices 2\n"
                                   "mode Gray\n"
                                   "depth 8\n"
                                   "hand-scanner false\n"
                                   "three-pass false\n"
                                   "three-pass-order RGB\n"
                                   "resolution_min 1.0\n"
                                   "resolution_max 1200.0\n"
                                   "resolution_quant 1.0\n"
                                   "resolution 50.0\n"
                                   "test-picture \"Solid black\"\n"
                                   "invert-endianess false\n"
                                   "read-limit false\n"
                                   "read-limit-size 1\n"
                                   "read-delay false\n"
                                   "read-delay-duration 1000\n"
                                   "read-status-code \"Default\"\n"
                                   "ppl-loss 0\n"
                                   "fuzzy-parameters false\n"
                                   "non-blocking false\n"
                                   "select-fd false\n"
                                   "enable-test-options false\n"
                                   "geometry_min 0.0\n"
                                   "geometry_max 200.0\n"
                                   "geometry_quant 1.0\n"
                                   "tl_x 0.0\n"
                                   "tl_y 0.0\n"
                                   "br_x 80.0\n"
                                   "br_y 100.0\n";
    const QDir dir(folder.path());
    for (const auto &[name, contents] :
         {std::pair{"dll.conf", dllConf}, std::pair{"test.conf", QByteArray(testConf) + testConfLines}}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(contents), contents.size());
    }
}
