// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

namespace {

// Puts a copy on the system clipboard in two formats at once and reads each back, the CSV under
// the type named here.
const char* const CsvType = "text/csv";

} // namespace

void SetClipboardTextAndCsv(const std::string& text, const std::string& csv) {
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    data->setData(CsvType, QByteArray::fromStdString(csv));
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

std::string ClipboardText() {
    return QGuiApplication::clipboard()->text().toStdString();
}

std::string ClipboardCsv() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // An empty string also stands for a clipboard without CSV.
    return data ? data->data(CsvType).toStdString() : std::string();
}

} // namespace platform
