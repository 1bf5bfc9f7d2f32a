#include "media/MovieEncoder.h"

#include "core/base/ZymError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() > n && text.compare(text.size() - n, n, tail) == 0;
}

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace

struct TMovieEncoder::TState {
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr;
    AVStream* Stream = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    SwsContext* Scaler = nullptr;
    // The frame padded to even sizes, black outside the picture (odd sizes
    // only).
    std::vector<uint32_t> Padded;
    int32_t PaddedWidth = 0;
    int32_t PaddedHeight = 0;
    bool FileOpen = false;
    bool HeaderWritten = false;

    ~TState() {
        sws_freeContext(Scaler);
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        avcodec_free_context(&Codec);
        if (Format) {
            if (FileOpen) avio_closep(&Format->pb);
            avformat_free_context(Format);
        }
    }
};

TMovieEncoder::TMovieEncoder(const std::string& path, int32_t width, int32_t height, int32_t fps,
                             EMovieEncoding encoding)
    : State(std::make_unique<TState>()), Path(path), FrameWidth(width), FrameHeight(height) {
    // The libraries report only errors on standard error; ours reach the user.
    av_log_set_level(AV_LOG_ERROR);
    const std::string lower = Lower(path);
    const bool webm = EndsWith(lower, ".webm");
    if (!webm && !EndsWith(lower, ".mp4"))
        throw EZymError("Video \"" + path + "\" musí mít příponu .mp4 nebo .webm.");
    if (width < 1 || height < 1 || width > 8192 || height > 8192)
        throw EZymError("Video nemůže mít rozměr " + std::to_string(width) + " x " +
                        std::to_string(height) + " bodů (nejvýše 8192 x 8192).");
    const bool compact = encoding == EMovieEncoding::Compact;
    TState& s = *State;
    // Colour at half resolution (4:2:0) needs even sizes; 4:4:4 takes any.
    s.PaddedWidth = compact ? width : (width + 1) & ~1;
    s.PaddedHeight = compact ? height : (height + 1) & ~1;
    if (s.PaddedWidth != width || s.PaddedHeight != height)
        s.Padded.assign(size_t(s.PaddedWidth) * size_t(s.PaddedHeight), 0xFF000000u);

    auto fail = [&](const std::string& what, int code) {
        Abandon();
        std::string text = "Video \"" + path + "\" nelze zapsat: " + what;
        if (code < 0) text += " (" + ErrorText(code) + ")";
        throw EZymError(text + ".");
    };

    const char* muxer = webm ? "webm" : "mp4";
    if (avformat_alloc_output_context2(&s.Format, nullptr, muxer, path.c_str()) < 0 || !s.Format)
        fail("chybí formát " + std::string(muxer), 0);
    const AVCodec* codec = compact
                               ? avcodec_find_encoder_by_name("libaom-av1")
                               : avcodec_find_encoder(webm ? AV_CODEC_ID_VP9 : AV_CODEC_ID_H264);
    if (!codec) fail(std::string("chybí kodér ") + (compact ? "AV1" : webm ? "VP9" : "H.264"), 0);
    s.Codec = avcodec_alloc_context3(codec);
    s.Frame = av_frame_alloc();
    s.Packet = av_packet_alloc();
    if (!s.Codec || !s.Frame || !s.Packet) fail("nedostatek paměti", 0);

    AVCodecContext* c = s.Codec;
    c->width = s.PaddedWidth;
    c->height = s.PaddedHeight;
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->pix_fmt = compact ? AV_PIX_FMT_GBRP : AV_PIX_FMT_YUV420P;
    c->gop_size = 2 * fps;
    // No frames decoded out of order: the file then starts at time 0 without
    // an edit list, and every player shows its first frame. (AV1's frames
    // held back for reference are sent inside the next shown frame's packet,
    // so its packets are in display order as well.)
    c->max_b_frames = 0;
    if (s.Format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (compact) {
        // Pictures of the world are a few hundred colours in flat discs with
        // sharp black rims, and change all over from frame to frame: a DCT of
        // luma and half-resolution colour smears exactly those rims, while
        // AV1's palettes and copies within the picture code them nearly as
        // they are. The RGB planes are coded directly (identity matrix), which
        // measured smaller than 4:4:4 YUV at the same error. A constant
        // quality of 48 (of 63) brings the README's example to a third of the
        // Live movie's bytes; "cpu-used" 6 is the fastest of the encoder's
        // good-quality settings, 2x2 tiles let 4 threads share a frame. The
        // thread count is fixed so that the file does not depend on the
        // machine's number of processors.
        c->colorspace = AVCOL_SPC_RGB;
        c->color_range = AVCOL_RANGE_JPEG;
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_IEC61966_2_1;
        // A key frame every 10 s, for seeking in long movies.
        c->gop_size = 10 * fps;
        c->thread_count = 4;
        c->bit_rate = 0;
        av_opt_set_int(c->priv_data, "crf", 48, 0);
        av_opt_set_int(c->priv_data, "cpu-used", 6, 0);
        av_opt_set_int(c->priv_data, "row-mt", 1, 0);
        // Two tiles a side where the frame has room for them (superblocks of
        // 64 x 64 pixels).
        const std::string tiles =
            std::string(width > 64 ? "2" : "1") + "x" + (height > 64 ? "2" : "1");
        av_opt_set(c->priv_data, "tiles", tiles.c_str(), 0);
        av_opt_set(c->priv_data, "aom-params", "tune-content=screen", 0);
    } else if (webm) {
        // A good constant quality keeps the pictures crisp, and the encoders'
        // fastest live settings keep up with a running simulation. Without
        // look-ahead no frames wait inside the encoder, so stopping a
        // recording completes the file at once. H.264's fastest preset takes
        // about a third of the processor time of "veryfast" per frame for
        // files about 1.7 times as large (bench/media). VP9 encodes with one
        // thread a processor (at most 4), rows in parallel.
        av_opt_set(c->priv_data, "deadline", "realtime", 0);
        av_opt_set_int(c->priv_data, "cpu-used", 8, 0);
        av_opt_set_int(c->priv_data, "crf", 30, 0);
        av_opt_set_int(c->priv_data, "row-mt", 1, 0);
        av_opt_set_int(c->priv_data, "lag-in-frames", 0, 0);
        c->thread_count = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        c->bit_rate = 0;
    } else {
        av_opt_set(c->priv_data, "preset", "ultrafast", 0);
        av_opt_set(c->priv_data, "tune", "zerolatency", 0);
        av_opt_set(c->priv_data, "crf", "20", 0);
    }
    int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0) fail("kodér nelze otevřít", rc);

    s.Stream = avformat_new_stream(s.Format, nullptr);
    if (!s.Stream) fail("nedostatek paměti", 0);
    s.Stream->time_base = c->time_base;
    rc = avcodec_parameters_from_context(s.Stream->codecpar, c);
    if (rc < 0) fail("parametry kodéru", rc);

    s.Frame->format = c->pix_fmt;
    s.Frame->width = c->width;
    s.Frame->height = c->height;
    rc = av_frame_get_buffer(s.Frame, 0);
    if (rc < 0) fail("nedostatek paměti", rc);
    s.Scaler = sws_getContext(c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height, c->pix_fmt,
                              SWS_POINT, nullptr, nullptr, nullptr);
    if (!s.Scaler) fail("převod barev", 0);

    rc = avio_open(&s.Format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) fail("soubor nelze otevřít", rc);
    s.FileOpen = true;
    rc = avformat_write_header(s.Format, nullptr);
    if (rc < 0) fail("hlavička", rc);
    s.HeaderWritten = true;
}

TMovieEncoder::~TMovieEncoder() {
    if (!Finished) Abandon();
}

void TMovieEncoder::Abandon() {
    if (!State) return;
    const bool created = State->FileOpen;
    State.reset();
    if (created) std::remove(Path.c_str());
}

void TMovieEncoder::AddFrame(const uint32_t* pixels, ptrdiff_t strideBytes) {
    if (!State || Finished) throw EZymError("Video \"" + Path + "\" je již uzavřeno.");
    TState& s = *State;
    const auto* src = reinterpret_cast<const uint8_t*>(pixels);
    // Even sizes are converted straight from the caller's pixels; odd ones
    // through the padded copy.
    const uint8_t* planes[1] = {src};
    int strides[1] = {int(strideBytes)};
    if (FrameWidth != s.PaddedWidth || FrameHeight != s.PaddedHeight) {
        for (int32_t y = 0; y < FrameHeight; ++y)
            std::memcpy(s.Padded.data() + size_t(y) * size_t(s.PaddedWidth), src + y * strideBytes,
                        size_t(FrameWidth) * sizeof(uint32_t));
        planes[0] = reinterpret_cast<const uint8_t*>(s.Padded.data());
        strides[0] = s.PaddedWidth * int(sizeof(uint32_t));
    }
    int rc = av_frame_make_writable(s.Frame);
    if (rc < 0) throw EZymError("Video \"" + Path + "\": nedostatek paměti.");
    sws_scale(s.Scaler, planes, strides, 0, s.PaddedHeight, s.Frame->data, s.Frame->linesize);
    s.Frame->pts = FrameCount;
    rc = avcodec_send_frame(s.Codec, s.Frame);
    if (rc < 0)
        throw EZymError("Video \"" + Path + "\": snímek nelze zakódovat (" + ErrorText(rc) + ").");
    ++FrameCount;
    Drain();
}

void TMovieEncoder::Drain() {
    TState& s = *State;
    for (;;) {
        int rc = avcodec_receive_packet(s.Codec, s.Packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
        if (rc < 0)
            throw EZymError("Video \"" + Path + "\": snímek nelze zakódovat (" + ErrorText(rc) +
                            ").");
        // Every frame is shown for one tick of the time base.
        if (s.Packet->duration == 0) s.Packet->duration = 1;
        av_packet_rescale_ts(s.Packet, s.Codec->time_base, s.Stream->time_base);
        s.Packet->stream_index = s.Stream->index;
        rc = av_interleaved_write_frame(s.Format, s.Packet);
        if (rc < 0) throw EZymError("Video \"" + Path + "\" nelze zapsat (" + ErrorText(rc) + ").");
    }
}

void TMovieEncoder::Finish() {
    if (!State || Finished) return;
    try {
        int rc = avcodec_send_frame(State->Codec, nullptr);
        if (rc < 0 && rc != AVERROR_EOF)
            throw EZymError("Video \"" + Path + "\": kodér nelze dokončit (" + ErrorText(rc) +
                            ").");
        Drain();
        rc = av_write_trailer(State->Format);
        if (rc < 0) throw EZymError("Video \"" + Path + "\" nelze zapsat (" + ErrorText(rc) + ").");
        rc = avio_closep(&State->Format->pb);
        State->FileOpen = false;
        if (rc < 0) throw EZymError("Video \"" + Path + "\" nelze zapsat (" + ErrorText(rc) + ").");
    } catch (...) {
        // The file is removed; State->FileOpen may already be false.
        State.reset();
        std::remove(Path.c_str());
        throw;
    }
    Finished = true;
    State.reset();
}
