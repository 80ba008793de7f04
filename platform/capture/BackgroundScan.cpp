#include "platform/capture/BackgroundScan.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

QImage scanPageInBackground(ScannerSource &source, QWidget *parent)
{
    QImage page;
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            page = source.scanPage();
        } catch (...) {
            failure = std::current_exception();
        }
    }));

    QProgressDialog progress(QStringLiteral("Scanning..."), QStringLiteral("Cancel"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("ScanProgress"));
    progress.setWindowTitle(QStringLiteral("Scan Image"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // The box hides itself on Cancel; it comes back until the scanner has stopped.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        progress.setLabelText(QStringLiteral("Cancelling..."));
        QTimer::singleShot(0, &progress, &QWidget::show);
        source.cancel();
    });
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Shown at once: it keeps the user's clicks from the windows behind it while the page comes.
    progress.show();
    loop.exec();
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
    return page;
}
