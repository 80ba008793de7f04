#pragma once

#include <QByteArray>

// The 58-byte blank wave file every recording starts from, as the recorder's resource holds it.
inline const QByteArray blankWave = QByteArray::fromHex("52494646"
                                                        "32000000"
                                                        "57415645"
                                                        "666d7420"
                                                        "12000000"
                                                        "0100"
                                                        "0100"
                                                        "22560000"
                                                        "22560000"
                                                        "0100"
                                                        "0800"
                                                        "0900"
                                                        "66616374"
                                                        "04000000"
                                                        "00000000"
                                                        "64617461"
                                                        "00000000");
