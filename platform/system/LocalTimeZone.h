#pragma once

// Names the local time zone once for the C library. With TZ unset, every local date-time
// conversion (mktime, localtime) checks /etc/localtime again; with TZ naming the zone file the
// library reads it once. Call at program start, before any thread converts times; a TZ that
// is already set is kept.
void pinLocalTimeZone();
