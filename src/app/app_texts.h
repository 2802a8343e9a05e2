#pragma once
#include "update/update_texts.h"

// Texts of the frontend and its start-up checks, GBK bytes (the UTF-8 text above each).
namespace app_text {

// OrvaneOnline 离线更新工具(V1.0)
inline constexpr char kDialogCaption[] =
    "OrvaneOnline \xC0\xEB\xCF\xDF\xB8\xFC\xD0\xC2\xB9\xA4\xBE\xDF(V1.0)";
// 请稍候...
inline constexpr char kPleaseWait[] = "\xC7\xEB\xC9\xD4\xBA\xF2...";

// The single-instance lock and the windows of the programs that work on the same files.
inline constexpr char kInstanceLockName[] = "Tamberlin_QRX_Mendwell_v1";
inline constexpr char kClientTitle[] = "Orvane Online";
inline constexpr char kClientTitle25D[] = "Orvane2.5D";
// OrvaneOnline 更新工具
inline constexpr char kUpdaterTitle[] = "OrvaneOnline \xB8\xFC\xD0\xC2\xB9\xA4\xBE\xDF";

// The refusal beside another copy: the update says it too, for a copy working on the same game.
using update_text::kAnotherCopyRuns;
using update_text::kGuardCaption;
// 发现游戏客户端正在运行， 请先关闭客户端后再运行更新程序!
inline constexpr char kClientRuns[] =
    "\xB7\xA2\xCF\xD6\xD3\xCE\xCF\xB7\xBF\xCD\xBB\xA7\xB6\xCB\xD5\xFD\xD4\xDA\xD4\xCB\xD0\xD0\xA3"
    "\xAC "
    "\xC7\xEB\xCF\xC8\xB9\xD8\xB1\xD5\xBF\xCD\xBB\xA7\xB6\xCB\xBA\xF3\xD4\xD9\xD4\xCB\xD0\xD0\xB8"
    "\xFC"
    "\xD0\xC2\xB3\xCC\xD0\xF2!";
// 发现自动更新工具正在运行， 无法执行离线更新包！
inline constexpr char kUpdaterRuns[] =
    "\xB7\xA2\xCF\xD6\xD7\xD4\xB6\xAF\xB8\xFC\xD0\xC2\xB9\xA4\xBE\xDF\xD5\xFD\xD4\xDA\xD4\xCB\xD0"
    "\xD0"
    "\xA3\xAC \xCE\xDE\xB7\xA8\xD6\xB4\xD0\xD0\xC0\xEB\xCF\xDF\xB8\xFC\xD0\xC2\xB0\xFC\xA3\xA1";

// 注意
inline constexpr char kBusyCaption[] = "\xD7\xA2\xD2\xE2";
// 正在执行更新操作， 不能退出!
inline constexpr char kBusyText[] =
    "\xD5\xFD\xD4\xDA\xD6\xB4\xD0\xD0\xB8\xFC\xD0\xC2\xB2\xD9\xD7\xF7\xA3\xAC "
    "\xB2\xBB\xC4\xDC\xCD\xCB"
    "\xB3\xF6!";

// The console's stand-ins for a box's OK button and for closing the window.
// [确定] 按 Enter 确定
inline constexpr char kPressEnter[] = "[\xC8\xB7\xB6\xA8] \xB0\xB4 Enter \xC8\xB7\xB6\xA8";
// 按 Enter 或 Ctrl-C 关闭
inline constexpr char kPressEnterToClose[] = "\xB0\xB4 Enter \xBB\xF2 Ctrl-C \xB9\xD8\xB1\xD5";

}  // namespace app_text
