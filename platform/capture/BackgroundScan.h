#pragma once

#include "platform/capture/Scanner.h"

#include <QImage>

class QWidget;

// Reads one page from the opened scanner on a worker thread while the caller waits in an event
// loop behind a "Scanning..." progress box whose Cancel (or Esc) cancels the scan. The page; a
// null image when the scan was cancelled; the scan's ScannerError is raised here.
QImage scanPageInBackground(ScannerSource &source, QWidget *parent);
