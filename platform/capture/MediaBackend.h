#pragma once

// Chooses Qt Multimedia's FFmpeg back end for the process, unless QT_MEDIA_BACKEND names one
// already: Debian's GStreamer back end crashes when GStreamer's plugins are not installed, and
// the FFmpeg libraries come with Qt Multimedia. Call before the first Qt Multimedia object is
// made; later calls change nothing.
void chooseMediaBackend();
