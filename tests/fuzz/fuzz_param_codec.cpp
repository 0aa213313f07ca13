// Decodes random reply bodies for every property command, then writes the record back and reads that again.
// Input: byte 0 picks the command, byte 1 the mode, the rest is the body.
//   mode bit 0: the rest is the whole reply (head included), as a camera might send it;
//   otherwise a head of the command is made and the body repeated to the wire length (bit 1: one byte short).
//   mode bit 2: the request is for stream 1.
#include "sdk/param_codec.h"

#include <cstring>
#include <vector>

using namespace netsdk;

namespace {

void makeHead(uint8_t *out, const ParamCommandInfo &info, int stream)
{
    ParamCodecContext context{0, stream};
    if (MakeHeadBinary(&context, info.command, out, kParamHeadBytes) != kParamHeadBytes)
        __builtin_trap();
    // A reply names its stream even where the read head does not.
    out[10] = uint8_t(stream >> 8);
    out[11] = uint8_t(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int command = kFirstPropertyCommand + data[0] % (kLastPropertyCommand - kFirstPropertyCommand + 1);
    const uint8_t mode = data[1];
    const uint8_t *body = data + 2;
    const size_t bodySize = size - 2;
    const ParamCommandInfo &info = *param_command_info(command);
    const int stream = (mode & 4) ? 1 : 0;

    std::vector<uint8_t> reply;
    if (mode & 1) {
        reply.assign(body, body + bodySize);
    } else {
        size_t wire = size_t(info.wireBytes) - ((mode & 2) ? 1 : 0);
        reply.resize(kParamHeadBytes + wire);
        makeHead(reply.data(), info, stream);
        for (size_t i = 0; i < wire; ++i)
            reply[kParamHeadBytes + i] = bodySize ? body[i % bodySize] : 0;
    }

    ParamCodecContext context{0, stream};
    std::vector<uint8_t> block(size_t(info.callerBytes), 0xa5);
    int result = ParseBinaryBoy(&context, reply.data(), int(reply.size()), ParamKindProperty, command, block.data(),
                                int(block.size()));
    if (result != 0) {
        for (uint8_t b : block)
            if (b != 0xa5) // a refused reply leaves the record untouched
                __builtin_trap();
        return 0;
    }
    if (command == PARAM_MOTION_DETECTION) {
        MotionDetectionConfig motion;
        std::memcpy(&motion, block.data(), sizeof motion);
        if (motion.gridColumns < 0 || motion.gridColumns > 32 || motion.gridRows < 0 || motion.gridRows > 24)
            __builtin_trap();
    }

    int length = info.callerBytes + kParamHeadBytes;
    std::vector<uint8_t> message(size_t(length), 0);
    result = MakeBinaryBoy(&context, command, block.data(), int(block.size()), message.data(), &length);
    if (!(info.methods & ParamMethodPut))
        return result == -1 ? 0 : (__builtin_trap(), 0);
    if (result != 0 || length != kParamHeadBytes + info.wireBytes)
        __builtin_trap();
    // The write head differs from a read reply only where the read head leaves the stream out.
    std::vector<uint8_t> again(size_t(info.callerBytes), 0);
    if (ParseBinaryBoy(&context, message.data(), length, ParamKindProperty, command, again.data(), int(again.size())) !=
        0)
        __builtin_trap();
    return 0;
}
