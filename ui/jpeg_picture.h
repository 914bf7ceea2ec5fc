#pragma once

#include <QByteArray>
#include <QImage>
#include <stdexcept>

namespace quillory {

/// A JPEG that libjpeg could not decode.
class JpegError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Decodes JPEG data with libjpeg into an RGB image. Throws JpegError on damaged data.
QImage DecodeJpeg(const QByteArray& data);

/// The background picture of both windows, decoded once from the program's resources.
const QImage& BackgroundPicture();

} // namespace quillory
