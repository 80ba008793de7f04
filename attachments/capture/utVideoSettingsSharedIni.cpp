/*
 * Stores the camera window's rotation, device, input, size and subtype as strings in the master
 * configuration's shared INI. Each value name carries this computer's name, so every computer
 * keeps its own settings in the shared file. Load reads all five values with defaults, and Save
 * writes all five back.
 */
#include "attachments/capture/utVideoSettingsSharedIni.h"

#include "framework/app/ApplicationForms.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/system/SystemInfo.h"

TKvVideoSettingsSharedIni::TKvVideoSettingsSharedIni()
    : TKvVideoSettingsSharedIni(
        []() -> TdtmMastCfg & {
            // The configuration module is created on first use, when any read or write asks for
            // it.
            if (!dtmMastCfg)
                applicationForms().Construct(dtmMastCfg);
            return *dtmMastCfg;
        },
        GetLocalComputerName())
{
}

TKvVideoSettingsSharedIni::TKvVideoSettingsSharedIni(TMasterConfiguration AMasterConfiguration,
                                                     const QString &AComputerName)
    : FMasterConfiguration(std::move(AMasterConfiguration))
    , FComputerName(AComputerName)
{
}

QString TKvVideoSettingsSharedIni::ValueName(const QString &AKey) const
{
    // For example, a key "Key" on computer "WS01" becomes "Key (WS01)".
    return QStringLiteral("%1 (%2)").arg(AKey, FComputerName);
}

QString TKvVideoSettingsSharedIni::Read(const QString &AKey, const QString &ADefault)
{
    return FMasterConfiguration().SharedIniReadString(FIniSection, ValueName(AKey), ADefault);
}

void TKvVideoSettingsSharedIni::Write(const QString &AKey, const QString &AValue)
{
    FMasterConfiguration().SharedIniWriteString(FIniSection, ValueName(AKey), AValue);
}

void TKvVideoSettingsSharedIni::Load()
{
    bool isNumber = false;
    // Surrounding spaces are ignored, so " 90 " reads as 90. Text that is not a number gives the
    // default. The angle is not checked against 0, 90, 180 or 270.
    const int angle = Read(FRotationAngleKey, QString::number(FRotationAngleDefault)).trimmed().toInt(&isNumber);
    FRotationAngle = isNumber ? angle : FRotationAngleDefault;
    FVideoDeviceName = Read(FVideoDeviceNameKey, FVideoDeviceNameDefault);
    FVideoInputName = Read(FVideoInputKey, FVideoInputDefault);
    FVideoSizeName = Read(FVideoSizeKey, FVideoSizeDefault);
    FVideoSubtypeName = Read(FVideoSubtypeKey, FVideoSubtypeDefault);
}

void TKvVideoSettingsSharedIni::Save()
{
    // The angle is written as a plain decimal number, the form Load parses.
    Write(FRotationAngleKey, QString::number(FRotationAngle));
    Write(FVideoDeviceNameKey, FVideoDeviceName);
    Write(FVideoInputKey, FVideoInputName);
    Write(FVideoSizeKey, FVideoSizeName);
    Write(FVideoSubtypeKey, FVideoSubtypeName);
}
