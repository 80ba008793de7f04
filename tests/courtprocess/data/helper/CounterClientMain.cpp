// A second program for the counter tests: its own court-process data module on its own
// connections asks for numbers of one NEXTNO counter as fast as it can.
//
//   test_courtprocess_data_helper <program file of the suite> <counter type> <count>
//
// Waits for a line on stdin (so that every client starts at once), then prints each number it
// got on a line of its own, and last "DONE <times the counter was found locked>". A refused
// lock is asked again at once; any other error ends the program with "ERROR <message>".

#include "courtprocess/data/dmTamor.h"
#include "framework/config/TollvikCfg.h"
#include "framework/data/KvMSAccess.h"
#include "suite/routines/SuiteRoutines.h"

#include <QApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <program file> <counter type> <count>\n", argv[0]);
        return 2;
    }
    const QString programFile = QString::fromLocal8Bit(argv[1]);
    const QString type = QString::fromLocal8Bit(argv[2]);
    const int count = QString::fromLocal8Bit(argv[3]).toInt();
    try {
        installSuiteRoutines();
        SuiteIniProbes probes;
        probes.programFile = [programFile] { return programFile; };
        TTollvikIni::setProbes(probes);
        TdtmTamor module;
        module.DataModuleCreate();
        std::printf("READY\n");
        std::fflush(stdout);
        std::string go;
        std::getline(std::cin, go);

        int refused = 0;
        for (int k = 0; k < count;) {
            try {
                std::printf("%s\n", qPrintable(module.GetNextTamorNo(type)));
                ++k;
            } catch (const EKvDBLockError &) {
                ++refused;
            }
        }
        std::printf("DONE %d\n", refused);
        std::fflush(stdout);
        return 0;
    } catch (const Exception &error) {
        std::printf("ERROR %s\n", qPrintable(error.message()));
        std::fflush(stdout);
        return 1;
    }
}
