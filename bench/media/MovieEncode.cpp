// Encodes PNG pictures as a movie at 25 frames a second with one of the movie
// encoder's settings, so that bench/media/movie_quality.sh can make the
// window's live movie of the same frames the runner encodes:
//
//   movie_encode live|compact OUT.mp4|OUT.webm FRAME.png...
//
// Every picture must have the first one's size. Prints the processor time of
// the encoding (seconds, the encoder's threads included) on standard output.
#include "core/base/ZymError.h"
#include "media/MovieEncoder.h"

#include <QImage>
#include <QString>

#include <ctime>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4 || (std::string(argv[1]) != "live" && std::string(argv[1]) != "compact")) {
        std::cerr << "usage: movie_encode live|compact OUT.mp4|OUT.webm FRAME.png...\n";
        return 2;
    }
    const EMovieEncoding encoding =
        std::string(argv[1]) == "live" ? EMovieEncoding::Live : EMovieEncoding::Compact;
    try {
        const QImage first(QString::fromLocal8Bit(argv[3]));
        if (first.isNull()) throw EZymError(std::string("cannot read ") + argv[3]);
        TMovieEncoder encoder(argv[2], first.width(), first.height(), 25, encoding);
        const std::clock_t start = std::clock();
        for (int i = 3; i < argc; ++i) {
            const QImage frame =
                QImage(QString::fromLocal8Bit(argv[i])).convertToFormat(QImage::Format_RGB32);
            if (frame.size() != first.size()) throw EZymError(std::string("size of ") + argv[i]);
            encoder.AddFrame(reinterpret_cast<const uint32_t*>(frame.constBits()),
                             frame.bytesPerLine());
        }
        encoder.Finish();
        std::cout << double(std::clock() - start) / CLOCKS_PER_SEC << "\n";
    } catch (const EZymError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
