/*
 * Exercises the address check the forms use: a house number formatter, then a look-up that matches
 * a typed house number, direction and street against CADGEO ranges, "A/B" cross street pairs, or
 * places by quick key or name. SetUp loads a fixed fixture into the CAD database and builds the
 * configuration data module whose CAD connection the look-up uses. TearDown releases that module
 * and runs its unit's finalization. validate drives the pick form through a callback: it records
 * the caption and the visible rows, then sends keys to whichever list is shown, so tests can
 * assert both on what was offered and on what a pick writes back into the GeoAddress. Warnings are
 * captured by the MessageBoxRecorder member and compared as "warning: " texts.
 */
#include "ReferenceTest.h"

#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/reference/dmMastCfg.h"
#include "framework/reference/fmGeoValidation.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/sql/SqlConnection.h"
#include "support/KeyInput.h"
#include "support/MessageBoxRecorder.h"

#include <QHeaderView>

// The cases show the rule. The number is right-justified in eight characters and keeps a trailing
// letter ("12A"). Surrounding blanks are trimmed (" 101 "). Text with no nonzero number ("ABC",
// "", "0", "00") becomes eight blanks. A longer number keeps its last eight characters, so
// "123456789" gives "23456789".
TEST(FormatHouseNumberTest, RightJustifiedInEightOrBlankWithoutANumber)
{
    const struct
    {
        const char *text;
        const char *formatted;
    } cases[] = {
        {"12A", "     12A"},       {"ABC", "        "},   {"", "        "},   {"0", "        "},
        {"123456789", "23456789"}, {" 101 ", "     101"}, {"00", "        "}, {"99999999999", "99999999"},
    };
    // The input text is streamed after a failed comparison so the failing case is named.
    for (const auto &c : cases)
        EXPECT_EQ(FormatHouseNumber(QString::fromLatin1(c.text)), QString::fromLatin1(c.formatted)) << c.text;
}

namespace {

// One row of the CADGEO fixture; areas run from the primary area "P.." down to EMS 3 "E3..".
struct GeoRow
{
    const char *key;
    const char *street;
    const char *direction;
    // Inclusive range of house numbers the row covers; a typed number must fall within it for the
    // row to be listed.
    int from;
    int to;
    // Which numbers in the range count: "O" odd, "E" even, "A" both, as the range look-up test
    // shows with 101 and 100.
    const char *side;
    const char *cross1;
    const char *cross2;
    // Stored as cross1_lookup and cross2_lookup. Only a cross street with 1 here is listed as an
    // intersection: g08 crosses ELM ST with 0 and is missing from the MAIN/ELM list.
    int lookup1;
    int lookup2;
    const char *city;
    const char *zip;
    const char *place;
    // Stored as qk_place; a typed text equal to it, in any case, picks the row at once.
    const char *quickKey;
    // Stored as geo_primary_area; the other nine areas get the same L1 to E3 values for every row
    // in addGeo.
    const char *area;
};

// Streets beginning with MAI and ELM crossing each other, both sides of MAIN ST, rows for both
// sides, a mixed-case row and places with quick keys.
const GeoRow kGeography[] = {
    {"g01", "MAIN ST", "", 1, 199, "O", "ELM ST", "OAK AVE", 1, 1, "MILLBROOK", "32001-4455", "", "", "Z1"},
    {"g02", "MAIN ST", "", 0, 198, "E", "ELM ST", "OAK AVE", 1, 1, "MILLBROOK", "32001", "", "", "Z1"},
    {"g03", "MAIN ST", "N", 101, 299, "A", "ELMWOOD DR", "", 1, 0, "MILLBROOK", "32002", "", "", "Z2"},
    {"g04", "main st", "N", 201, 299, "A", "", "", 0, 0, "Millbrook", "32002", "", "", "z2"},
    {"g05", "MAIN ST", "", 200, 298, "E", "", "", 0, 0, "MILLBROOK", "32001", "", "", "Z1"},
    {"g06", "MAIN ST", "", 1, 99, "O", "", "", 0, 0, "MILLBROOK", "32001", "", "", "Z1"},
    {"g07", "MAINLINE RD", "", 1, 199, "O", "", "", 0, 0, "ABELTOWN", "32003", "", "", "Z3"},
    {"g08", "MAIN ST", "S", 50, 150, "A", "ELM ST", "", 0, 0, "MILLBROOK", "32001", "", "", "Z123"},
    {"g10", "ELM ST", "", 1, 99, "A", "MAIN ST", "MAPLE AVE", 1, 1, "MILLBROOK", "32001", "", "", "Z1"},
    {"g11", "ELM ST", "", 100, 199, "A", "MAINLINE RD", "MAIN ST", 1, 1, "MILLBROOK", "32001", "ELM PLAZA", "", "Z4"},
    {"g12", "ELMWOOD DR", "", 1, 99, "A", "MAIN ST", "", 1, 0, "CEDAR FALLS", "32004", "", "", "Z5"},
    {"g20", "COURTHOUSE SQ", "", 100, 100, "E", "COURTHOUSE SQUARE NORTH SIDE", "A VERY LONG CROSS STREET NAMEX", 0, 0,
     "MILLBROOK", "32001", "HARLOW COUNTY COURTHOUSE", "CH", "Z1"},
    {"g21", "ELM ST", "", 50, 50, "E", "", "", 0, 0, "MILLBROOK", "32001", "COURT SQUARE PARK", "PARK12345X", "Z1"},
    {"g22", "ELM ST", "", 60, 60, "E", "", "", 0, 0, "MILLBROOK", "32001", "COURT SQUARE PARKING", "PK2", "Z1"},
};

QVariant textOrNull(const char *text)
{
    // An empty C string becomes a typed null QString variant, so that empty fixture fields are
    // stored as SQL NULL, not as empty text.
    return *text ? QVariant(QString::fromLatin1(text)) : QVariant(QMetaType::fromType<QString>());
}

// An address as the forms pass it: the house number, direction and street at their widths,
// blanks for the values the forms do not hold.
GeoAddress typed(const QString &houseNumber, const QString &street, const QString &direction = QString())
{
    GeoAddress address;
    // Blank-padded to the field widths, as a form holds them. After validation the tests see these
    // values either trimmed or replaced.
    address.houseNumber = houseNumber.leftJustified(GeoAddress::HouseNumberWidth);
    address.direction = direction.leftJustified(GeoAddress::DirectionWidth);
    address.street = street.leftJustified(GeoAddress::StreetWidth);
    // The map point, dirs, areas, zip, state, city and apartment get markers unlike any fixture
    // value. A test can then tell which values a pick overwrote and which it left: mapX "-80.5"
    // survives ValidateGeoAddress, and apartment "BLDG 12A" survives a range pick.
    address.mapX = QStringLiteral("-80.5");
    address.mapY = QStringLiteral("25.5");
    for (QString *dir : {&address.dir1, &address.dir2, &address.dir3, &address.dir4, &address.dir5})
        *dir = QStringLiteral(" ");
    for (QString *area :
         {&address.emsSub3, &address.emsSub2, &address.emsSub1, &address.fireSub3, &address.fireSub2, &address.fireSub1,
          &address.lawSub3, &address.lawSub2, &address.lawSub1, &address.primaryArea})
        *area = QStringLiteral("  A0");
    address.placeName = QString(GeoAddress::PlaceNameWidth, u' ');
    address.zip = QStringLiteral("99999-1111");
    address.state = QStringLiteral("GA");
    address.city = QStringLiteral("OLDTOWN");
    address.apartment = QStringLiteral("BLDG 12A");
    address.crossStreets = QString(GeoAddress::CrossStreetsWidth, u' ');
    return address;
}

QStringList areas(const GeoAddress &a)
{
    // Gives the ten area codes primary first, then law, fire and EMS, each from sub 1 to sub 3;
    // expected area lists in the tests follow this order.
    return {a.primaryArea, a.lawSub1,  a.lawSub2, a.lawSub3, a.fireSub1,
            a.fireSub2,    a.fireSub3, a.emsSub1, a.emsSub2, a.emsSub3};
}

// Every value of the address, for comparing the values a test does not name.
QStringList values(const GeoAddress &a)
{
    // Gives sixteen single values followed by the ten areas; kCleared is built on this count and
    // order.
    return QStringList{a.houseNumber, a.direction, a.street,    a.mapX, a.mapY,  a.dir1, a.dir2,      a.dir3,
                       a.dir4,        a.dir5,      a.placeName, a.zip,  a.state, a.city, a.apartment, a.crossStreets}
           + areas(a);
}

} // namespace

class GeoValidationTest : public ReferenceTest
{
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        // Stops after the base SetUp when the engine is skipped or setup already failed, so no
        // fixture rows are written.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The primary area name "ZONE" becomes the title of the area column in the pick lists, as
        // the expected grid headers show.
        exec(QStringLiteral("CAD"),
             QStringLiteral("INSERT INTO cfg_geoareanames (uniquekey, geo_primary_name) VALUES ('k1', 'ZONE')"));
        for (const GeoRow &row : kGeography)
            addGeo(row);
        // The module is built only after the fixture rows are in place.
        mastCfg = std::make_unique<TdtmMastCfg>();
        mastCfg->AfterConstruction();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the module goes first, then the
        // finalization of its unit, and the base teardown last.
        mastCfg.reset();
        dmMastCfgFinalization();
        ReferenceTest::TearDown();
    }

    void addGeo(const GeoRow &row)
    {
        const QString area = QString::fromLatin1(row.area);
        // Every row gets state 'FL', subareas L1 to E3 with fire sub 3 NULL, dir1 "GATE <key>"
        // with dir2 NULL, and the same map point. After a pick, dir1 names the chosen row ("GATE
        // g03") and fire sub 3 comes back as four blanks.
        exec(QStringLiteral("CAD"),
             QStringLiteral(
                 "INSERT INTO cadgeo (uniquekey, street, direction, range_from, range_to, odd_even, cross1, cross2, "
                 "cross1_lookup, cross2_lookup, city, state, zip, placename, qk_place, geo_primary_area, "
                 "geo_law_sub1, geo_law_sub2, geo_law_sub3, geo_fire_sub1, geo_fire_sub2, geo_fire_sub3, "
                 "geo_ems_sub1, geo_ems_sub2, geo_ems_sub3, dir1, dir2, map_x, map_y) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'FL', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {QString::fromLatin1(row.key),
              QString::fromLatin1(row.street),
              textOrNull(row.direction),
              row.from,
              row.to,
              QString::fromLatin1(row.side),
              textOrNull(row.cross1),
              textOrNull(row.cross2),
              row.lookup1,
              row.lookup2,
              QString::fromLatin1(row.city),
              QString::fromLatin1(row.zip),
              textOrNull(row.place),
              textOrNull(row.quickKey),
              area,
              QStringLiteral("L1"),
              QStringLiteral("L2"),
              QStringLiteral("L3"),
              QStringLiteral("F1"),
              QStringLiteral("F2"),
              QVariant(QMetaType::fromType<QString>()),
              QStringLiteral("E1"),
              QStringLiteral("E2"),
              QStringLiteral("E3"),
              QStringLiteral("GATE ") + QString::fromLatin1(row.key),
              QVariant(QMetaType::fromType<QString>()),
              -84.25,
              30.5});
    }

    // Validates with the pick list driven by keys: records the caption and what the list shows,
    // then sends the keys to the visible grid or list.
    bool validate(GeoAddress &address, const QList<int> &keys = {Qt::Key_Return})
    {
        // Clears what the last call recorded, so a run that shows no form leaves the caption
        // empty. Tests rely on this to tell that no list was offered.
        shownCaption.clear();
        shownRows.clear();
        // ValidateGeoAddressXY is the variant that also writes map_x and map_y; the picked-row
        // test contrasts it with ValidateGeoAddress, which leaves them alone.
        return ValidateGeoAddressXY(address, mastCfg.get(), [&](TfrmGeoValidation &form) {
            form.show();
            shownCaption = form.windowTitle();
            // The grid serves street ranges and places, and the list box serves cross streets.
            // Keys go to whichever of the two is visible.
            QWidget *list = form.DBGridSTREET->isVisible() ? static_cast<QWidget *>(form.DBGridSTREET)
                                                           : static_cast<QWidget *>(form.LstBxXSTREETS);
            shownRows = form.DBGridSTREET->isVisible() ? gridRows(form) : listLines(form);
            // Makes the first intersection current, so Return takes it and Down then Return takes
            // the second. The empty-selection test instead clears the selection to show that
            // Return then picks nothing.
            if (form.LstBxXSTREETS->isVisible() && form.LstBxXSTREETS->count() > 0)
                form.LstBxXSTREETS->setCurrentRow(0);
            for (const int key : keys)
                sendKey(list, key);
        });
    }

    // Returns a header line of the visible column titles followed by one line per model row. Cells
    // are joined with "|" in on-screen column order, and hidden columns are skipped; the expected
    // rows in the tests are written in this shape.
    static QStringList gridRows(TfrmGeoValidation &form)
    {
        QStringList rows;
        QAbstractItemModel *model = form.DBGridSTREET->model();
        QHeaderView *header = form.DBGridSTREET->horizontalHeader();
        QStringList titles;
        for (int visual = 0; visual < header->count(); ++visual) {
            // logicalIndex maps a visual position to a model column, so moved columns are read in
            // the order they are shown.
            const int column = header->logicalIndex(visual);
            if (!form.DBGridSTREET->isColumnHidden(column))
                titles << model->headerData(column, Qt::Horizontal).toString();
        }
        rows << titles.join(QLatin1Char('|'));
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int visual = 0; visual < header->count(); ++visual) {
                const int column = header->logicalIndex(visual);
                if (!form.DBGridSTREET->isColumnHidden(column))
                    cells << model->index(row, column).data().toString();
            }
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    static QStringList listLines(TfrmGeoValidation &form)
    {
        // Reads the cross street list box as displayed, one text per item.
        QStringList lines;
        for (int i = 0; i < form.LstBxXSTREETS->count(); ++i)
            lines << form.LstBxXSTREETS->item(i)->text();
        return lines;
    }

    // The CAD connection fails from now on: any look-up shows the CAD warning.
    void breakCadConnection()
    {
        // The overlay replaces the CAD connection settings, and Disconnect drops the open
        // connection, so the next look-up has to reconnect with the replaced settings.
        mastCfg->KvConfigInfo->SetConnectionStringOverlay(QStringLiteral("Provider=Nowhere"));
        mastCfg->dbCAD->Disconnect();
    }

    std::unique_ptr<TdtmMastCfg> mastCfg;
    // Collects the texts of message boxes shown during a test, each prefixed by its kind, such as
    // "warning: ".
    MessageBoxRecorder boxes;
    // Window title of the pick form in the last validate call; it stays empty when no form was
    // shown.
    QString shownCaption;
    // What the last pick form listed, from gridRows or listLines depending on which list was
    // visible.
    QStringList shownRows;
};

// What a cleared address looks like through values(): the sixteen single values empty and each of
// the ten areas a single blank.
const QStringList kCleared = QStringList(16, QString()) + QStringList(10, QStringLiteral(" "));

TEST_P(GeoValidationTest, EntriesDecidedWithoutALookUp)
{
    // With the CAD connection broken, any look-up would raise a warning. The empty box list at the
    // end therefore proves these three entries were decided without one.
    breakCadConnection();
    // Taken as typed, "=" included.
    GeoAddress asTyped = typed(QStringLiteral("12"), QStringLiteral("MAIN ST="));
    // Expected is the input with its padded values trimmed; the markers for zip, city, map and
    // areas stay as they were.
    GeoAddress expected = asTyped;
    EXPECT_TRUE(validate(asTyped));
    for (QString *value :
         {&expected.houseNumber, &expected.direction, &expected.street, &expected.placeName, &expected.dir1,
          &expected.dir2, &expected.dir3, &expected.dir4, &expected.dir5, &expected.crossStreets})
        *value = value->trimmed();
    EXPECT_EQ(values(asTyped), values(expected));
    EXPECT_EQ(asTyped.street, QStringLiteral("MAIN ST="));

    // Nothing typed: the whole address is cleared and accepted.
    GeoAddress empty = typed(QString(), QString());
    EXPECT_TRUE(validate(empty));
    EXPECT_EQ(values(empty), kCleared);

    // A house number without a street: nothing to look up, not accepted, nothing changed.
    GeoAddress numberOnly = typed(QStringLiteral("12"), QString());
    EXPECT_FALSE(validate(numberOnly));
    EXPECT_EQ(numberOnly.houseNumber, QStringLiteral("12"));
    EXPECT_EQ(numberOnly.apartment, QStringLiteral("BLDG 12A"));
    EXPECT_EQ(numberOnly.zip, QStringLiteral("99999-1111"));

    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
    EXPECT_TRUE(shownCaption.isEmpty());
}

// 101 is odd, and "MAIN" is matched as a prefix of the street. So the odd and "A" ranges holding
// 101 are listed: g01, g03, g08 and MAINLINE RD's g07. g04 starts at 201 and g06 ends at 99.
TEST_P(GeoValidationTest, AHouseNumberFindsTheRangesOnItsSideOfTheStreet)
{
    GeoAddress odd = typed(QStringLiteral("101"), QStringLiteral("MAIN"));
    EXPECT_FALSE(validate(odd, {Qt::Key_Escape}));
    EXPECT_EQ(shownCaption, QStringLiteral("SELECT STREET ADDRESS (Press [ESCAPE] to Cancel)"));
    EXPECT_EQ(shownRows, QStringList({"Street Name|Dir  |Range From|Range To|O/E|City|ZONE|Place Name",
                                      "MAIN ST||1|199|O|MILLBROOK|Z1|", "MAIN ST|N|101|299|A|MILLBROOK|Z2|",
                                      "MAIN ST|S|50|150|A|MILLBROOK|Z123|", "MAINLINE RD||1|199|O|ABELTOWN|Z3|"}));
    // Cancelled: every value cleared.
    EXPECT_EQ(values(odd), kCleared);

    // Lower case matches too. 100 is even, so g02 (0 to 198, "E") and g08 (50 to 150, "A")
    // qualify, while g03 starts at 101 and g05 at 200.
    GeoAddress even = typed(QStringLiteral("100"), QStringLiteral("main"));
    EXPECT_FALSE(validate(even, {Qt::Key_Escape}));
    EXPECT_EQ(shownRows.mid(1), QStringList({"MAIN ST||0|198|E|MILLBROOK|Z1|", "MAIN ST|S|50|150|A|MILLBROOK|Z123|"}));

    // The direction as typed, trimmed: "N " finds the rows stored "N".
    GeoAddress north = typed(QStringLiteral("250"), QStringLiteral("MAIN"), QStringLiteral("N "));
    EXPECT_FALSE(validate(north, {Qt::Key_Escape}));
    // Both "A" rows for N hold 250; the lower-case row is returned as stored.
    EXPECT_EQ(shownRows.mid(1),
              QStringList({"MAIN ST|N|101|299|A|MILLBROOK|Z2|", "main st|N|201|299|A|Millbrook|z2|"}));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
}

TEST_P(GeoValidationTest, APickedStreetRowFillsTheAddressAroundTheHouseNumberAndApartment)
{
    GeoAddress address = typed(QStringLiteral("101"), QStringLiteral("MAIN"));
    // Down then Return picks the second line of the list seen in the previous test: g03, MAIN ST N
    // 101 to 299.
    ASSERT_TRUE(validate(address, {Qt::Key_Down, Qt::Key_Return}));
    // The typed house number and apartment are kept, and every other value comes from g03.
    EXPECT_EQ(address.houseNumber, QStringLiteral("101"));
    EXPECT_EQ(address.apartment, QStringLiteral("BLDG 12A"));
    EXPECT_EQ(address.direction, QStringLiteral("N"));
    EXPECT_EQ(address.street, QStringLiteral("MAIN ST"));
    EXPECT_EQ(address.city, QStringLiteral("MILLBROOK"));
    EXPECT_EQ(address.state, QStringLiteral("FL"));
    EXPECT_EQ(address.zip, QStringLiteral("32002"));
    EXPECT_EQ(address.placeName, QString());
    EXPECT_EQ(address.crossStreets, QStringLiteral("ELMWOOD DR"));
    EXPECT_EQ(address.dir1, QStringLiteral("GATE g03"));
    EXPECT_EQ(address.dir2, QString());
    EXPECT_EQ(address.mapX, QStringLiteral("-84.25"));
    EXPECT_EQ(address.mapY, QStringLiteral("30.5"));
    // Areas come back right-justified in four characters, and the NULL fire sub 3 as four blanks.
    EXPECT_EQ(areas(address),
              QStringList({"  Z2", "  L1", "  L2", "  L3", "  F1", "  F2", "    ", "  E1", "  E2", "  E3"}));

    // ValidateGeoAddress leaves the map coordinates alone.
    GeoAddress south = typed(QStringLiteral("100"), QStringLiteral("MAIN"), QStringLiteral("S"));
    // 100 with direction S matches only g08, taken with Return on the grid. Its area "Z123"
    // already fills four characters, so it comes back without padding.
    ASSERT_TRUE(ValidateGeoAddress(south, mastCfg.get(),
                                   [](TfrmGeoValidation &form) { sendKey(form.DBGridSTREET, Qt::Key_Return); }));
    EXPECT_EQ(south.mapX, QStringLiteral("-80.5"));
    EXPECT_EQ(south.primaryArea, QStringLiteral("Z123"));
    EXPECT_EQ(south.crossStreets, QStringLiteral("ELM ST"));
    EXPECT_EQ(south.zip, QStringLiteral("32001"));
}

TEST_P(GeoValidationTest, NoMatchesAndHostileTextsGiveWarningsNotErrors)
{
    // Each case expects exactly one warning and no pick form. Quotes, backslashes, percent signs
    // and underscores are searched as plain text and repeated in the warning. With a slash or
    // backslash the text is a cross street pair, and a backslash is shown as "/". With a house
    // number that formats to digits the ranges are searched, and otherwise the places are.
    const struct
    {
        GeoAddress address;
        QString warning;
    } cases[] = {
        {typed(QStringLiteral("101"), QStringLiteral("NOWHERE RD")),
         QStringLiteral("No Matches Found for [     101] [NOWHERE RD]")},
        {typed(QStringLiteral("150"), QStringLiteral("MAIN"), QStringLiteral("'")),
         QStringLiteral("No Matches Found for [     150] [MAIN]")},
        {typed(QStringLiteral("5"), QStringLiteral("MA'IN\\%")),
         QStringLiteral("No Matches Found for [       5] [MA'IN\\%]")},
        {typed(QString(), QStringLiteral("OAK/PINE")), QStringLiteral("No Cross Street Matches Found for [OAK/PINE]")},
        {typed(QStringLiteral("ABC"), QStringLiteral("OAK\\ PINE")),
         QStringLiteral("No Cross Street Matches Found for [OAK/ PINE]")},
        {typed(QStringLiteral("0"), QStringLiteral("MAIN")), QStringLiteral("No Place Matches Found for: [MAIN]")},
        {typed(QString(), QStringLiteral("O'HARE %_")), QStringLiteral("No Place Matches Found for: [O'HARE %_]")},
    };
    for (const auto &c : cases) {
        GeoAddress address = c.address;
        // Cleared for each case, so each warning is compared on its own.
        boxes.clear();
        EXPECT_FALSE(validate(address)) << c.warning.toStdString();
        EXPECT_EQ(boxes.shown, QStringList(QStringLiteral("warning: ") + c.warning));
        EXPECT_TRUE(shownCaption.isEmpty()) << c.warning.toStdString();
        // Nothing changed but the trimming.
        EXPECT_EQ(address.street, c.address.street.trimmed());
        EXPECT_EQ(address.zip, QStringLiteral("99999-1111"));
    }

    // A CAD database that cannot be reached.
    breakCadConnection();
    GeoAddress address = typed(QStringLiteral("101"), QStringLiteral("MAIN"));
    boxes.clear();
    EXPECT_FALSE(validate(address));
    ASSERT_EQ(boxes.shown.size(), 1);
    // Only the fixed prefix is compared; the rest of the text follows the connection's error.
    EXPECT_TRUE(boxes.shown.first().startsWith(QStringLiteral("warning: Address validation is not available: ")))
        << boxes.shown.first().toStdString();
    EXPECT_EQ(address.street, QStringLiteral("MAIN"));
}

TEST_P(GeoValidationTest, TwoStreetNamesListTheirIntersectionsSeenFromBoth)
{
    // Each line shows "STREET / CROSS" padded to 35 characters, the place name padded to 20, the
    // city cut to seven and the area right-justified in four.
    const QStringList fromMain = {
        "MAIN ST / ELM ST                   |                    |MILLBRO|  Z1",
        "MAIN ST / ELM ST                   |                    |MILLBRO|  Z1",
        "MAIN ST / ELMWOOD DR               |                    |MILLBRO|  Z2",
    };
    const QStringList fromElm = {
        "ELM ST / MAIN ST                   |                    |MILLBRO|  Z1",
        "ELM ST / MAINLINE RD               |ELM PLAZA           |MILLBRO|  Z4",
        "ELM ST / MAIN ST                   |ELM PLAZA           |MILLBRO|  Z4",
        "ELMWOOD DR / MAIN ST               |                    |CEDAR F|  Z5",
    };
    // "mai/elm" lists MAI streets crossing ELM streets, then ELM streets crossing MAI streets. g11
    // crosses two MAI streets and gives two lines, while g08 is left out by its lookup flag.
    GeoAddress both = typed(QString(), QStringLiteral("mai/elm"));
    EXPECT_FALSE(validate(both, {Qt::Key_Escape}));
    EXPECT_EQ(shownCaption, QStringLiteral("SELECT CROSS STREETS (Press [ESCAPE] to Cancel)"));
    EXPECT_EQ(shownRows, fromMain + fromElm);
    EXPECT_EQ(values(both), kCleared);

    // MAIN is longer than the three letters a street is compared by: only ELM's side matches.
    // A house number without digits counts as none.
    GeoAddress elmSide = typed(QStringLiteral("ABC"), QStringLiteral("MAIN \\ ELM"));
    // Down from the first line picks ELM ST / MAINLINE RD from g11. The cross street pick blanks
    // the house number, direction and apartment, and it keeps the typed map point.
    ASSERT_TRUE(validate(elmSide, {Qt::Key_Down, Qt::Key_Return}));
    EXPECT_EQ(shownRows, fromElm);
    EXPECT_EQ(elmSide.street, QStringLiteral("ELM ST"));
    EXPECT_EQ(elmSide.crossStreets, QStringLiteral("MAINLINE RD"));
    EXPECT_EQ(elmSide.placeName, QStringLiteral("ELM PLAZA"));
    EXPECT_EQ(elmSide.houseNumber, QString());
    EXPECT_EQ(elmSide.direction, QString());
    EXPECT_EQ(elmSide.apartment, QString());
    EXPECT_EQ(elmSide.mapX, QStringLiteral("-80.5"));
    EXPECT_EQ(elmSide.zip, QStringLiteral("32001"));
    EXPECT_EQ(elmSide.primaryArea, QStringLiteral("  Z4"));
    EXPECT_EQ(elmSide.dir1, QStringLiteral("GATE g11"));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
}

TEST_P(GeoValidationTest, EnterWithoutASelectedCrossStreetPicksNothing)
{
    GeoAddress address = typed(QString(), QStringLiteral("ELM/MAIN"));
    EXPECT_FALSE(ValidateGeoAddressXY(address, mastCfg.get(), [](TfrmGeoValidation &form) {
        // With no current row, Return leaves the form unvalidated and open; only Escape ends it,
        // and that cancelled run clears the address.
        form.LstBxXSTREETS->clearSelection();
        sendKey(form.LstBxXSTREETS, Qt::Key_Return);
        EXPECT_FALSE(form.Validated());
        sendKey(form.LstBxXSTREETS, Qt::Key_Escape);
    }));
    EXPECT_EQ(values(address), kCleared);
}

TEST_P(GeoValidationTest, FiftyIntersectionsWarnAndShowTheFifty)
{
    // 25 rows crossing two streets each: exactly 50 intersections.
    for (int i = 0; i < 25; ++i) {
        // Keys run from m00 to m24, so none clashes with the fixture keys.
        const QByteArray key = QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        // Each MAPLE AVE row crosses both ELM ST and ELMWOOD DR with both lookup flags set.
        addGeo({key.constData(), "MAPLE AVE", "", i * 100, i * 100 + 99, "A", "ELM ST", "ELMWOOD DR", 1, 1, "MILLBROOK",
                "32001", "", "", "Z1"});
    }
    GeoAddress address = typed(QString(), QStringLiteral("MAP/ELM"));
    EXPECT_FALSE(validate(address, {Qt::Key_Escape}));
    // The warning comes before the list is shown; the list still opens and is cancelled with
    // Escape.
    EXPECT_EQ(boxes.shown, QStringList(QStringLiteral(
                               "warning: Over 50 Matches for [MAP/ELM]. You may want to get more specific...")));
    EXPECT_EQ(shownRows.size(), 50);
}

TEST_P(GeoValidationTest, PlacesByQuickKeyAtOnceOrByNameFromAList)
{
    // A quick key of up to ten characters that matches is taken without a list.
    GeoAddress courthouse = typed(QStringLiteral("0"), QStringLiteral("ch"));
    // "ch" equals the quick key "CH" apart from case. The address is filled from g20 with no list,
    // taking 100 from its range as the house number while keeping the typed apartment.
    ASSERT_TRUE(validate(courthouse));
    EXPECT_TRUE(shownCaption.isEmpty());
    EXPECT_EQ(courthouse.houseNumber, QStringLiteral("100"));
    EXPECT_EQ(courthouse.street, QStringLiteral("COURTHOUSE SQ"));
    EXPECT_EQ(courthouse.placeName, QStringLiteral("HARLOW COUNTY COURTHOUSE"));
    // The cross streets are joined as "CROSS1 / CROSS2" and cut, here to 40 characters.
    EXPECT_EQ(courthouse.crossStreets, QStringLiteral("COURTHOUSE SQUARE NORTH SIDE / A VERY LO"));
    EXPECT_EQ(courthouse.apartment, QStringLiteral("BLDG 12A"));
    EXPECT_EQ(courthouse.primaryArea, QStringLiteral("  Z1"));

    // PARK12345X has ten characters, so it is still tried as a quick key.
    GeoAddress park = typed(QString(), QStringLiteral("PARK12345X"));
    ASSERT_TRUE(validate(park));
    EXPECT_TRUE(shownCaption.isEmpty());
    EXPECT_EQ(park.placeName, QStringLiteral("COURT SQUARE PARK"));
    EXPECT_EQ(park.houseNumber, QStringLiteral("50"));

    // Eleven characters search the place names; so does a short text that is no quick key.
    for (const QString &text : {QStringLiteral("COURT SQUAR"), QStringLiteral("court")}) {
        GeoAddress named = typed(QString(), text);
        ASSERT_TRUE(validate(named, {Qt::Key_Down, Qt::Key_Return})) << text.toStdString();
        EXPECT_EQ(shownCaption, QStringLiteral("SELECT PLACE / LANDMARK (Press [ESCAPE] to Cancel)"));
        EXPECT_EQ(shownRows, QStringList({"Place Name|QuickKey|StreetNo|Dir  |Street|ZONE|City|City",
                                          "COURT SQUARE PARK|PARK12345X|50||ELM ST|Z1|MILLBROOK|MILLBROOK",
                                          "COURT SQUARE PARKING|PK2|60||ELM ST|Z1|MILLBROOK|MILLBROOK"}));
        // Down then Return takes the second place; its range start, 60, becomes the house number,
        // and no cross streets are set.
        EXPECT_EQ(named.placeName, QStringLiteral("COURT SQUARE PARKING"));
        EXPECT_EQ(named.houseNumber, QStringLiteral("60"));
        EXPECT_EQ(named.crossStreets, QString());
    }

    // Cancelling the list clears the address.
    GeoAddress cancelled = typed(QString(), QStringLiteral("COURT"));
    EXPECT_FALSE(validate(cancelled, {Qt::Key_Escape}));
    EXPECT_EQ(values(cancelled), kCleared);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
}

TAMORIX_BOTH_ENGINES(GeoValidationTest);
