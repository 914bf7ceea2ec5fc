/*
 * Decodes JPEG data from memory into a QImage and keeps the decoded background picture for later
 * calls. libjpeg reports fatal errors through a C callback, which jumps back into the decoder,
 * where the error becomes a C++ exception.
 */
#include "ui/jpeg_picture.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace quillory {

namespace {

struct ErrorManager
{
    // Must stay the first member: OnError casts libjpeg's pointer to it back to the whole
    // ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit never return, so this leaves by a jump, with the text formatted
// first.
void OnError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr, int) {} // warnings of damaged data end in an error or are harmless

} // namespace

QImage DecodeJpeg(const QByteArray& data)
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;

    QImage image; // set before the jump point, so its state after a jump is defined
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        throw JpegError(std::string("JPEG: ") + errors.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);

    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                   QImage::Format_RGB888);
    // Each read advances output_scanline. Rows go through scanLine because QImage pads them to 4
    // bytes: 5 pixels take 15 bytes, stored in 16.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

const QImage& BackgroundPicture()
{
    // If the initialiser throws, the static stays uninitialised and the next call tries again.
    static const QImage picture = [] {
        QFile file(QStringLiteral(":/background.jpg"));
        if (!file.open(QIODevice::ReadOnly))
            throw JpegError("the background picture is missing from the program");
        return DecodeJpeg(file.readAll());
    }();
    return picture;
}

} // namespace quillory
