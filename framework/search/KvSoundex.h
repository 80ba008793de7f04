#pragma once

#include <QString>

// The four-character soundex code, computed as PostgreSQL's fuzzystrmatch does, so a search
// finds the same rows on both engines. Empty for text without letters.
QString KvSoundex(const QString &text);

// Registers SOUNDEX(text) on every new SQLite connection; idempotent.
void RegisterSqliteSoundex();
