#include "core/helper/OutputCodes.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <vector>

namespace zv::helper {

namespace {

struct DeviceKeyCode {
    uint8_t device;
    uint16_t linux;
};

// Device key codes by the key they name; rows with no Linux key are left out.
constexpr DeviceKeyCode kDeviceKeys[] = {
    {16, KEY_GRAVE},        {17, KEY_1},          {18, KEY_Q},           {19, KEY_TAB},
    {20, KEY_A},            {21, KEY_ESC},        {22, KEY_Z},           {23, KEY_MUHENKAN},
    {24, KEY_F1},           {25, KEY_2},          {26, KEY_W},           {27, KEY_CAPSLOCK},
    {28, KEY_S},            {30, KEY_X},          {32, KEY_F2},          {33, KEY_3},
    {34, KEY_E},            {35, KEY_F3},         {36, KEY_D},           {37, KEY_F4},
    {38, KEY_C},            {39, KEY_HANGEUL},    {40, KEY_5},           {41, KEY_4},
    {42, KEY_R},            {43, KEY_T},          {44, KEY_F},           {45, KEY_G},
    {46, KEY_V},            {47, KEY_B},          {48, KEY_6},           {49, KEY_7},
    {50, KEY_U},            {51, KEY_Y},          {52, KEY_J},           {53, KEY_H},
    {54, KEY_M},            {55, KEY_N},          {56, KEY_EQUAL},       {57, KEY_8},
    {58, KEY_I},            {59, KEY_RIGHTBRACE}, {60, KEY_K},           {61, KEY_F6},
    {62, KEY_COMMA},        {63, KEY_ZENKAKUHANKAKU}, {64, KEY_F8},      {65, KEY_9},
    {66, KEY_O},            {67, KEY_F7},         {68, KEY_L},           {69, KEY_HENKAN},
    {70, KEY_DOT},          {71, KEY_KATAKANAHIRAGANA}, {72, KEY_MINUS}, {73, KEY_0},
    {74, KEY_P},            {75, KEY_LEFTBRACE},  {76, KEY_SEMICOLON},   {77, KEY_APOSTROPHE},
    {78, KEY_102ND},        {79, KEY_SLASH},      {80, KEY_F9},          {81, KEY_F10},
    {82, KEY_YEN},          {83, KEY_BACKSPACE},  {84, KEY_BACKSLASH},   {85, KEY_F5},
    {86, KEY_ENTER},        {87, KEY_SPACE},      {88, KEY_INSERT},      {89, KEY_F12},
    {90, KEY_KP8},          {91, KEY_KP5},        {92, KEY_KP2},         {93, KEY_KP0},
    {94, KEY_KPSLASH},      {95, KEY_RIGHT},      {96, KEY_DELETE},      {97, KEY_F11},
    {98, KEY_KP7},          {99, KEY_KP4},        {100, KEY_KP1},        {102, KEY_NUMLOCK},
    {103, KEY_DOWN},        {104, KEY_PAGEUP},    {105, KEY_PAGEDOWN},   {106, KEY_KP9},
    {107, KEY_KP6},         {108, KEY_KP3},       {109, KEY_KPDOT},      {110, KEY_KPASTERISK},
    {111, KEY_KPMINUS},     {112, KEY_HOME},      {113, KEY_END},        {114, KEY_KPPLUS},
    {116, KEY_KPENTER},     {117, KEY_UP},        {118, KEY_PAUSE},      {119, KEY_LEFT},
    {121, KEY_SCROLLLOCK},  {122, KEY_SYSRQ},     {125, KEY_LEFTALT},    {127, KEY_RIGHTALT},
    {131, KEY_LEFTSHIFT},   {134, KEY_RIGHTSHIFT}, {136, KEY_LEFTCTRL},  {142, KEY_RIGHTCTRL},
    {143, KEY_MUTE},        {154, KEY_COMPOSE},   {156, KEY_LEFTMETA},   {160, KEY_RIGHTMETA},
    // The names the recorder gives mouse buttons.
    {240, BTN_LEFT},        {241, BTN_RIGHT},     {242, BTN_MIDDLE},     {244, KEY_LEFTMETA},
    {245, KEY_RIGHTMETA},   {246, BTN_EXTRA},     {247, BTN_SIDE},
};

constexpr std::array<uint16_t, 256> BuildDeviceKeyIndex() {
    std::array<uint16_t, 256> index{};
    for (const DeviceKeyCode& row : kDeviceKeys) {
        index[row.device] = row.linux;
    }
    return index;
}
constexpr std::array<uint16_t, 256> kDeviceKeyIndex = BuildDeviceKeyIndex();

// Media functions 192..202 and browser functions 224..230, in code order.
constexpr uint16_t kMediaKeys[] = {KEY_PLAYPAUSE,  KEY_STOPCD,     KEY_PREVIOUSSONG, KEY_NEXTSONG,
                                   KEY_VOLUMEUP,   KEY_VOLUMEDOWN, KEY_MUTE,         KEY_MEDIA,
                                   KEY_CALC,       KEY_FILE,       KEY_MAIL};
constexpr uint16_t kBrowserKeys[] = {KEY_HOMEPAGE, KEY_BACK,   KEY_FORWARD,  KEY_REFRESH,
                                     KEY_STOP,     KEY_SEARCH, KEY_BOOKMARKS};

std::vector<uint16_t> BuildOutputKeyCodes() {
    std::vector<uint16_t> codes;
    for (const DeviceKeyCode& row : kDeviceKeys) {
        codes.push_back(row.linux);
    }
    codes.insert(codes.end(), std::begin(kMediaKeys), std::end(kMediaKeys));
    codes.insert(codes.end(), std::begin(kBrowserKeys), std::end(kBrowserKeys));
    for (uint16_t button = BTN_LEFT; button <= BTN_TASK; ++button) {
        codes.push_back(button);
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

}  // namespace

uint16_t LinuxKeyOfDeviceKey(int deviceCode) {
    return deviceCode >= 0 && deviceCode < 256 ? kDeviceKeyIndex[static_cast<size_t>(deviceCode)] : 0;
}

uint16_t LinuxCodeOfEventCode(int eventCode) {
    switch (eventCode) {
    case 1: return BTN_LEFT;
    case 2: return BTN_RIGHT;
    case 4: return BTN_MIDDLE;
    case 8: return BTN_SIDE;
    case 16: return BTN_EXTRA;
    default: return LinuxKeyOfDeviceKey(eventCode);
    }
}

uint16_t LinuxKeyOfFunction(int functionCode) {
    if (functionCode >= 192 && functionCode <= 202) {
        return kMediaKeys[functionCode - 192];
    }
    if (functionCode >= 224 && functionCode <= 230) {
        return kBrowserKeys[functionCode - 224];
    }
    return 0;
}

std::span<const uint16_t> OutputKeyCodes() {
    static const std::vector<uint16_t> codes = BuildOutputKeyCodes();
    return codes;
}

}  // namespace zv::helper
