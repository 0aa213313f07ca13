/*
 * sdr_decoder.h - the previewer's decoder library: turns the stream buffers of the device SDK (a 448-byte
 * MediaHeader followed by one frame's payload) into decoded pictures and sound.
 *
 * Conventions:
 *  - A media service is named by an integer handle from SDR_CreateMediaServices; 0 is never a handle.
 *  - Each service decodes on the thread that calls SDR_DecodeStream, one payload per call, one decoding thread. Video
 *    is decoded from the parameter sets inside the payload; the MediaHeader's parameter-set blocks are not read.
 *  - The decoder callback runs synchronously inside SDR_DecodeStream, under the service's lock, once per decoded
 *    picture or block of sound. It never runs after SDR_DestroyMediaServices has returned.
 *  - Calls on different services are independent; calls on one service may come from any thread and are
 *    serialised by its lock. From inside its own callback a service may be given a new callback or be
 *    destroyed, but not be asked to decode.
 */
#ifndef SDR_DECODER_H
#define SDR_DECODER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { SDR_FRAME_AUDIO = 0, SDR_FRAME_VIDEO = 1 };

/* Results of the SDR_ calls. */
enum {
    SDR_OK = 0,
    SDR_ERR_HANDLE = -1,   /* no such service */
    SDR_ERR_ARGUMENT = -2, /* null buffer or callback, buffer shorter than the MediaHeader, lengths that disagree */
    SDR_ERR_CODEC = -3,    /* a codec id this library does not decode */
    SDR_ERR_DECODE = -4,   /* the payload was refused by the decoder, or a decoder could not be set up */
    SDR_ERR_BUSY = -5,     /* SDR_DecodeStream called from inside the service's own callback */
    SDR_ERR_BOUND = -6     /* video whose decoder asked for more picture memory than a real 4K camera stream needs,
                              or for a picture with a side over 4096: see SDR_GetRefusedShape */
};

/* The picture the decoder was refused, and what it held besides. */
typedef struct StreamShape {
    int32_t width; /* the picture as the decoder keeps it: its coded size, before any cropping */
    int32_t height;
    int32_t chromaFormat; /* 0 4:0:0, 1 4:2:0, 2 4:2:2, 3 4:4:4 (as decoded) */
    int32_t bitDepth;
    int32_t pictures;  /* the pictures the decoder would have held with this one */
    int32_t reordered; /* of them, those the decoder held back for output order */
} StreamShape;

/*
 * One decoded picture or block of sound, valid only during the callback (the planes belong to the library).
 * Video: YUV 4:2:0, planes Y, U, V; U and V are (width + 1) / 2 by (height + 1) / 2; lineSize[i] bytes per stored
 * row of plane i, at least the plane's width.
 * Audio: 8000 Hz, mono, signed 16-bit little-endian PCM in plane 0; width is the sample count, height 1 (the
 * channel count) and lineSize[0] the byte count, 2 x width.
 */
typedef struct DecodedFrame {
    int32_t width;
    int32_t height;
    int32_t keyFrame; /* video: the picture is a key frame; audio: 0 */
    int32_t type;     /* SDR_FRAME_AUDIO or SDR_FRAME_VIDEO */
    uint8_t *data[3];
    int32_t sampleRate; /* audio: 8000; video: 0 */
    int32_t lineSize[3];
} DecodedFrame;

/* handle: the service that decoded the frame; the result is not used. */
typedef int (*SDR_DecoderCallback)(int handle, DecodedFrame *frame, void *user);

/* options: 0 (no others are defined). Returns the new service's handle, or 0 for other options or when memory
 * runs out. */
int SDR_CreateMediaServices(int options);

/* Sets the callback (and its user pointer) that receives the service's decoded frames, replacing any previous
 * one. Waits while the service is decoding on another thread. SDR_OK, SDR_ERR_HANDLE or SDR_ERR_ARGUMENT. */
int SDR_SetDecoderCallback(int handle, SDR_DecoderCallback callback, void *user);

/*
 * Decodes one stream buffer: the 448-byte MediaHeader, then the payload. The codec id (offset 0) picks H.264,
 * H.265, G.711 A-law or G.711 mu-law; the payload length (offset 24) must equal length - 448. For G.711 the rate
 * (offset 32) and channel count (offset 40) are taken when plausible, else 8000 Hz mono, and the sound is
 * converted to the output format. Video before the first parameter sets of a codec is skipped. Frames decoded
 * from the buffer reach the callback before the call returns; without a callback they are dropped.
 * SDR_OK (also when the payload completed no frame), or one of the errors above; a buffer refused for its header
 * or codec changes nothing and the next one is decoded as usual. The video decoder's pictures are counted as it
 * allocates them (whatever the parameter sets say): when it asks for a picture beyond the bound of SDR_ERR_BOUND, that
 * buffer is refused with SDR_ERR_BOUND and the video decoder ends; every later video buffer of the same codec is
 * refused alike until one brings other parameter sets, with which decoding starts anew.
 */
int SDR_DecodeStream(int handle, const uint8_t *buffer, int length);

/* The picture the service's video decoder was refused last (SDR_ERR_BOUND): SDR_OK with *shape filled,
 * SDR_ERR_ARGUMENT (null shape, or nothing refused yet) or SDR_ERR_HANDLE. */
int SDR_GetRefusedShape(int handle, StreamShape *shape);

/* Ends the service: waits while it is decoding on another thread, then frees it; its callback is not called
 * again. SDR_OK or SDR_ERR_HANDLE. */
int SDR_DestroyMediaServices(int handle);

#ifdef __cplusplus
}
#endif

#endif
