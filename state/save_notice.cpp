/*
 * Turns a failed save into one Japanese message and hands it to the installed notice. The last
 * failure told stays in g_told between calls, and an equal file and error number is dropped until
 * a success clears it.
 */
#include "state/save_notice.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/io/utf.h"

namespace Module1 {
namespace {

SaveFailureNotice g_notice;

struct Told {
  std::string file;
  int error = 0;
};
std::optional<Told> g_told;

std::u16string Reason(const io::SaveResult& r) {
  switch (r.error) {
  case EACCES:
  case EPERM:
  case EROFS: return u"書き込みが許可されていません。";
  case ENOSPC:
  case EDQUOT: return u"ディスクの空きがありません。";
  case EFBIG: return u"ファイルの大きさの上限を超えました。";
  case ENOTDIR: return u"フォルダがあるべき所にファイルがあります。";
  case EISDIR: return u"ファイルがあるべき所にフォルダがあります。";
  case EWOULDBLOCK: return u"別のプログラムが設定ファイルを使っています。";
  // The system's words alone: the file is named on the line above.
  default:
    // An error of 0 carries no system message, so r.reason supplies the words instead.
    return u"ファイルを読み書きできません（" + io::Utf8ToUtf16(r.error != 0 ? std::strerror(r.error) : r.reason) +
           u"）。";
  }
}

} // namespace

void SetSaveFailureNotice(SaveFailureNotice notice) {
  g_notice = std::move(notice);
  // A new notice starts with nothing told, so a failure the former one showed reaches it too.
  g_told.reset();
}

std::u16string SaveFailureText(const io::SaveResult& result) {
  return u"進行状況と設定を保存できませんでした。\r\n" + io::Utf8ToUtf16(result.file) + u"\r\n" + Reason(result) +
         u"\r\nゲームはこのまま続けられます。";
}

void TellSaveResult(const io::SaveResult& result) {
  if (result.ok) {
    g_told.reset();
    return;
  }
  if (g_told && g_told->file == result.file && g_told->error == result.error) return;
  // Recorded before the call, so a save failing again while the notice runs is not told twice.
  g_told = Told{result.file, result.error};
  if (g_notice) g_notice(SaveFailureText(result));
}

} // namespace Module1
