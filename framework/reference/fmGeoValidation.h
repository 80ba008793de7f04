#pragma once

#include "framework/forms/utThemeSupport.h"

#include <QString>
#include <functional>

#include "ui_fmGeoValidation.h"

class DatasetModel;
class TdtmMastCfg;

// An address as the record forms hand it to the validation: 26 texts, read on entry and written
// on return. Each value keeps the width its caller passes it at (the widths below are the
// forms' fields); a value of spaces only is blank. On return every value is trimmed, except
// the ten areas, which come back right-justified in four characters as picked, one space when
// cleared, or as passed.
struct GeoAddress
{
    static constexpr int HouseNumberWidth = 8; // right-justified (FormatHouseNumber)
    static constexpr int DirectionWidth = 2;
    static constexpr int StreetWidth = 30;
    static constexpr int DirWidth = 1;
    static constexpr int AreaWidth = 4;
    static constexpr int PlaceNameWidth = 55;
    static constexpr int ZipWidth = 10;
    static constexpr int StateWidth = 2;
    static constexpr int CityWidth = 18;
    static constexpr int ApartmentWidth = 10;
    static constexpr int CrossStreetsWidth = 30;
    // The longest "A / B" the validation writes.
    static constexpr int CrossStreetsMaxLength = 40;

    QString houseNumber;
    QString direction;
    // On entry also two street names joined by "/" (or "\"), or a place name or quick key.
    QString street;
    QString mapX;
    QString mapY;
    QString dir5;
    QString dir4;
    QString dir3;
    QString dir2;
    QString dir1;
    QString emsSub3;
    QString emsSub2;
    QString emsSub1;
    QString fireSub3;
    QString fireSub2;
    QString fireSub1;
    QString lawSub3;
    QString lawSub2;
    QString lawSub1;
    QString primaryArea;
    QString placeName;
    QString zip;
    QString state;
    QString city;
    QString apartment;
    QString crossStreets;
};

class TfrmGeoValidation;

// Shows the dialog with its grid or list and returns once the user picked or cancelled; tests
// replace the modal loop with keys sent to the dialog.
using GeoPickRunner = std::function<void(TfrmGeoValidation &form)>;

// "ADDRESS / PLACE GEO VALIDATION": the pick list of one validation, either the grid of CADGEO
// rows (street addresses, places) or the list of cross streets. Made by the validation
// functions for one call; the forms never create it.
class TfrmGeoValidation : public TNoxThemeForm, public Ui::TfrmGeoValidation
{
    Q_OBJECT

public:
    // One column of the grid: a field of the shown rows and its title.
    struct GridColumn
    {
        QString fieldName;
        QString title;
    };

    explicit TfrmGeoValidation(QWidget *parent = nullptr);
    ~TfrmGeoValidation() override;

    // Shows the rows of the model in the listed columns, with the caption.
    void ShowGrid(DatasetModel *model, const QList<GridColumn> &columns, const QString &caption);
    // Shows the lines of the cross-street list, with the caption.
    void ShowCrossStreets(const QStringList &lines, const QString &caption);
    // Hides and disables the grid and the list again.
    void HidePickLists();

    // The user picked (double click, Enter) rather than cancelled (Esc).
    bool Validated() const { return FValidated; }
    // The picked line of the cross-street list; -1 when none.
    int PickedCrossStreet() const { return FPickedCrossStreet; }

    void DBGridSTREETDblClick();
    // Enter picks (the key goes no further), Esc cancels; true when the key was handled.
    bool DBGridSTREETKeyPress(int key);
    void LstBxXSTREETSDblClick();
    bool LstBxXSTREETSKeyPress(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pick();
    void cancel();
    void pickCrossStreet();

    bool FValidated = false;
    int FPickedCrossStreet = -1;
};

// Right-justified in eight characters; eight spaces when the text holds no number other than 0
// (an empty text counts as "0"). "12A" gives five spaces and "12A"; a longer number keeps its
// last eight characters.
QString FormatHouseNumber(const QString &text);

// Checks the address against the dispatch geography (CADGEO of the CAD database, through the
// master configuration's CAD connection) and fills it in from the row the user picks:
// - a street ending in "=" is taken as typed;
// - no house number and no street: every value is cleared, and the address is accepted;
// - a house number and a street: the street's ranges on the number's side that hold it;
// - two streets joined by "/" or "\": their intersections;
// - a street alone: a place's quick key (ten characters at most), else places by name;
// - a house number alone: not accepted.
// Returns whether an address was accepted. No match shows a warning; so does a CAD database
// that cannot be reached ("Address validation is not available: ..."). mastCfg: the master
// configuration (the program's when null); pick: the modal loop (exec when empty).
bool ValidateGeoAddressXY(GeoAddress &address, TdtmMastCfg *mastCfg = nullptr, const GeoPickRunner &pick = {});
// The same, leaving the map coordinates as passed.
bool ValidateGeoAddress(GeoAddress &address, TdtmMastCfg *mastCfg = nullptr, const GeoPickRunner &pick = {});
