/*
 * Reads a movie file with libavformat, decodes one video stream with libavcodec and converts each
 * picture with libswscale. Packets go into the decoder one by one, and finished frames are taken
 * out after each of them and again after the final flush. A file that cannot be opened, or one
 * without a video stream, gives a result with its defaults.
 */
#include "tests/support/DecodedMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

TDecodedMovie DecodeMovie(const std::string& path) {
    TDecodedMovie movie;
    AVFormatContext* format = nullptr;
    // On failure avformat_open_input frees the context itself, so nothing is left to close here.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return movie;
    avformat_find_stream_info(format, nullptr);
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream >= 0) {
        const AVCodecParameters* par = format->streams[stream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(ctx, par);
        movie.Codec = avcodec_get_name(par->codec_id);
        AVFrame* frame = av_frame_alloc();
        AVPacket* packet = av_packet_alloc();
        auto receive = [&] {
            // One packet may yield no frame or several, so frames are taken until the decoder
            // wants more input or has ended.
            while (avcodec_receive_frame(ctx, frame) == 0) {
                movie.Width = frame->width;
                movie.Height = frame->height;
                std::vector<uint32_t> pixels(size_t(frame->width) * size_t(frame->height));
                SwsContext* toRgb = sws_getContext(
                    frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                    frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
                uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(pixels.data())};
                // Four bytes a pixel without padding: a frame 64 pixels wide has a stride of 256
                // bytes, which matches the buffer of width * height pixels.
                int strides[1] = {frame->width * 4};
                sws_scale(toRgb, frame->data, frame->linesize, 0, frame->height, planes, strides);
                sws_freeContext(toRgb);
                movie.Frames.push_back(std::move(pixels));
            }
        };
        if (avcodec_open2(ctx, codec, nullptr) == 0) {
            while (av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == stream) avcodec_send_packet(ctx, packet);
                // Packets of other streams hold a reference too, so this runs whether or not the
                // packet was sent.
                av_packet_unref(packet);
                receive();
            }
            // The null packet starts draining; the decoder takes no input after it, so it must
            // follow the last real packet.
            avcodec_send_packet(ctx, nullptr);
            receive();
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&ctx);
    }
    avformat_close_input(&format);
    return movie;
}
