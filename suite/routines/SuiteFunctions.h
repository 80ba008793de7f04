#pragma once

struct sqlite3;
class QDate;
class QString;

// The suite's server functions on SQLite, registered on a connection's handle:
//   NEWID()                                     a new GUID as text ("8-4-4-4-12" hex, upper case)
//   fnkv_GetUniqueID(guid)                      the 22-character row key of a GUID
//   fnkv_EncryptPassword(password)              bcrypt hash at the cost of LoginPolicy
//   fnkv_CheckPassword(userName, password)      1 when the password is the user's, else 0; a
//                                               wrong one counts against the name as a failed
//                                               login does, and a locked name gets 0
//   fnkv_IsJuvenile2(birth, event, today, ageGroup)  1 when a juvenile at the event, else 0
// fnkv_EncryptPassword and fnkv_CheckPassword read EMPMAST's tables and fnkv_IsJuvenile2 reads
// CFG's SHAREDINI through the connection, by unqualified name (the main or an attached file).
namespace SuiteFunctions {

void registerOn(sqlite3 *db);

// Whole years from birth to event by YearsBetween's rule (0 when the event is earlier).
int yearsBetween(const QDate &birth, const QDate &event);

} // namespace SuiteFunctions
