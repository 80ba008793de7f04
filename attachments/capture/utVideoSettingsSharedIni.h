#pragma once

#include "attachments/capture/fmVideoFrameCapture.h"

#include <functional>

class TdtmMastCfg;

// The camera window's settings in the master configuration's shared settings (SHAREDINI), group
// "VideoCapture", one row per value and computer: "<key> (<computer name>)" ("VideoSize (host1)").
// Defaults: rotation 90, size "640x480", the rest empty. A stored angle that is no number reads
// as the default.
class TKvVideoSettingsSharedIni : public TKvVideoSettingsStorage
{
public:
    using TMasterConfiguration = std::function<TdtmMastCfg &()>;

    // Over the global master configuration (created, owned by the application, when missing),
    // for this computer.
    TKvVideoSettingsSharedIni();
    TKvVideoSettingsSharedIni(TMasterConfiguration AMasterConfiguration, const QString &AComputerName);

    void Load() override;
    void Save() override;

    QString IniSection() const { return FIniSection; }
    void SetIniSection(const QString &value) { FIniSection = value; }
    QString RotationAngleKey() const { return FRotationAngleKey; }
    void SetRotationAngleKey(const QString &value) { FRotationAngleKey = value; }
    int RotationAngleDefault() const { return FRotationAngleDefault; }
    void SetRotationAngleDefault(int value) { FRotationAngleDefault = value; }
    QString VideoDeviceNameKey() const { return FVideoDeviceNameKey; }
    void SetVideoDeviceNameKey(const QString &value) { FVideoDeviceNameKey = value; }
    QString VideoDeviceNameDefault() const { return FVideoDeviceNameDefault; }
    void SetVideoDeviceNameDefault(const QString &value) { FVideoDeviceNameDefault = value; }
    QString VideoInputKey() const { return FVideoInputKey; }
    void SetVideoInputKey(const QString &value) { FVideoInputKey = value; }
    QString VideoInputDefault() const { return FVideoInputDefault; }
    void SetVideoInputDefault(const QString &value) { FVideoInputDefault = value; }
    QString VideoSizeKey() const { return FVideoSizeKey; }
    void SetVideoSizeKey(const QString &value) { FVideoSizeKey = value; }
    QString VideoSizeDefault() const { return FVideoSizeDefault; }
    void SetVideoSizeDefault(const QString &value) { FVideoSizeDefault = value; }
    QString VideoSubtypeKey() const { return FVideoSubtypeKey; }
    void SetVideoSubtypeKey(const QString &value) { FVideoSubtypeKey = value; }
    QString VideoSubtypeDefault() const { return FVideoSubtypeDefault; }
    void SetVideoSubtypeDefault(const QString &value) { FVideoSubtypeDefault = value; }
    QString ComputerName() const { return FComputerName; }
    void SetComputerName(const QString &value) { FComputerName = value; }

private:
    // The row's name: the key and the computer's name in parentheses.
    QString ValueName(const QString &AKey) const;
    QString Read(const QString &AKey, const QString &ADefault);
    void Write(const QString &AKey, const QString &AValue);

    TMasterConfiguration FMasterConfiguration;
    QString FIniSection = QStringLiteral("VideoCapture");
    QString FRotationAngleKey = QStringLiteral("RotationAngle");
    int FRotationAngleDefault = 90;
    QString FVideoDeviceNameKey = QStringLiteral("VideoDeviceName");
    QString FVideoDeviceNameDefault;
    QString FVideoInputKey = QStringLiteral("VideoInput");
    QString FVideoInputDefault;
    QString FVideoSizeKey = QStringLiteral("VideoSize");
    QString FVideoSizeDefault = QStringLiteral("640x480");
    QString FVideoSubtypeKey = QStringLiteral("VideoSubtype");
    QString FVideoSubtypeDefault;
    QString FComputerName;
};
