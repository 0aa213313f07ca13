#include "param_codec.h"

#include "sdk_log.h"

#include <cstring>

namespace netsdk {

namespace {
constexpr const char *kPropertyPath = "/NetSDK/Device/Property";
}

const CommandPathRow CommandPathTable[kParamCommandCount] = {
    {0, ParamKindOwnPath, "/NetSDK/System/DeviceInfo"},
    {1, ParamKindOwnPath, "/NetSDK/System/UserInfo"},
    {2, ParamKindOwnPath, "/NetSDK/System/DefaultFactory"},
    {3, ParamKindOwnPath, "/NetSDK/System/Reboot"},
    {4, ParamKindOwnPath, "/NetSDK/System/Time"},
    {5, ParamKindOwnPath, "/NetSDK/NetWork/Interface/Wired"},
    {6, ParamKindOwnPath, "/NetSDK/Media/Audio/Encode"},
    {7, ParamKindOwnPath, "/NetSDK/Media/Video/Encode"},
    {8, ParamKindOwnPath, "/NetSDK/Media/Video/RequestKeyFrame"},
    {9, ParamKindOwnPath, "/NetSDK/Media/Video/OSD"},
    {10, ParamKindOwnPath, "/NetSDK/Media/Video/PrivacyMask"},
    {11, ParamKindOwnPath, "/NetSDK/Media/Video/MotionDetection"},
    {12, ParamKindOwnPath, "/NetSDK/Media/Video/ISP"},
    {13, ParamKindOwnPath, "/NetSDK/Media/Video/Snapshot"},
    {14, ParamKindOwnPath, "/NetSDK/System/Light"},
    {15, ParamKindOwnPath, "/NetSDK/System/AlarmTone"},
    {16, ParamKindOwnPath, "/System/ISP/UploadConfigFile"},
    {17, ParamKindOwnPath, "/System/OEM/UploadFile"},
    {18, ParamKindOwnPath, "/NetSDK/System/ProductTest"},
    {19, ParamKindProperty, kPropertyPath},
    {20, ParamKindProperty, kPropertyPath},
    {21, ParamKindProperty, kPropertyPath},
    {22, ParamKindProperty, kPropertyPath},
    {23, ParamKindProperty, kPropertyPath},
    {24, ParamKindProperty, kPropertyPath},
    {25, ParamKindProperty, kPropertyPath},
    {26, ParamKindProperty, kPropertyPath},
    {27, ParamKindProperty, kPropertyPath},
    {28, ParamKindProperty, kPropertyPath},
    {29, ParamKindProperty, kPropertyPath},
    {30, ParamKindProperty, kPropertyPath},
    {31, ParamKindProperty, kPropertyPath},
    {32, ParamKindProperty, kPropertyPath},
    {33, ParamKindProperty, kPropertyPath},
    {34, ParamKindProperty, kPropertyPath},
    {35, ParamKindProperty, kPropertyPath},
    {36, ParamKindProperty, kPropertyPath},
    {37, ParamKindProperty, kPropertyPath},
    {38, ParamKindProperty, kPropertyPath},
    {39, ParamKindProperty, kPropertyPath},
    {40, ParamKindProperty, kPropertyPath},
    {41, ParamKindProperty, kPropertyPath},
    {42, ParamKindProperty, kPropertyPath},
    {43, ParamKindProperty, kPropertyPath},
    {44, ParamKindProperty, kPropertyPath},
};

namespace {
constexpr uint32_t kGetPut = ParamMethodGet | ParamMethodPut;
constexpr ParamCommandInfo none(int32_t command)
{
    return {command, ParamMethodNone, -1, -1, -1, false};
}
} // namespace

const ParamCommandInfo ParamCommandTable[kParamCommandCount] = {
    none(0),
    none(1),
    {2, ParamMethodPut, -1, 0, 4, false},
    {3, ParamMethodPut, -1, 0, 4, false},
    none(4),
    none(5),
    none(6),
    none(7),
    none(8),
    none(9),
    none(10),
    none(11),
    none(12),
    {13, ParamMethodSnapshot, -1, -1, -1, false},
    none(14),
    {15, ParamMethodPut, -1, 0, 4, false},
    {16, ParamMethodUpload, -1, -1, -1, false},
    {17, ParamMethodUpload, -1, -1, -1, false},
    {18, ParamMethodJson, -1, -1, -1, false},
    none(19),
    {20, ParamMethodGet, 0, 1552, 1552, false},
    {21, kGetPut, 12, 880, 1024, true},
    {22, kGetPut, 15, 168, 300, true},
    {23, ParamMethodGet, 18, 4464, 5088, true},
    {24, ParamMethodGet, 19, 48, 48, true},
    {25, kGetPut, 20, 3564, 4552, true},
    {26, kGetPut, 9, 172, 176, false},
    {27, kGetPut, 10, 11920, 12224, false},
    {28, kGetPut, 11, 4464, 5088, false},
    {29, kGetPut, 13, 4696, 4792, true},
    {30, kGetPut, 4, 3184, 3264, true},
    {31, kGetPut, 5, 5372, 5864, true},
    {32, kGetPut, 3, 1060, 1600, true},
    {33, kGetPut, 21, 3016, 3600, true},
    {34, kGetPut, 1, 772, 920, true},
    {35, kGetPut, 2, 164, 296, true},
    {36, kGetPut, 23, 164, 296, true},
    {37, kGetPut, 6, 3072, 3652, true},
    {38, kGetPut, 7, 24, 24, true},
    {39, kGetPut, 22, 3304, 3304, true},
    {40, kGetPut, 8, 20, 20, true},
    {41, kGetPut, 17, 64, 64, true},
    {42, kGetPut, 14, 724, 724, true},
    {43, kGetPut, 24, 16, 16, true},
    {44, kGetPut, 25, 3576, 3664, true},
};

const ParamCommandInfo *paramCommandInfo(int command)
{
    if (command < 0 || command >= kParamCommandCount)
        return nullptr;
    return &ParamCommandTable[command];
}

int paramCommandOfProperty(int propertyId)
{
    for (int c = kFirstPropertyCommand; c <= kLastPropertyCommand; ++c)
        if (ParamCommandTable[c].propertyId == propertyId)
            return c;
    return -1;
}

int MakeHeadBinary(const ParamCodecContext *, int, void *, int)
{
    return -1;
}

int MakeBinaryBoy(const ParamCodecContext *, int, const void *, int, void *, int *)
{
    return -1;
}

int ParseBinaryBoy(const ParamCodecContext *, const void *, int, int, int, void *, int)
{
    return -1;
}

int ConvTimeSegment(const void *, ArmingPeriod *)
{
    return -1;
}

} // namespace netsdk
