// The library's string table, loaded through the seam: in the Windows build from the module's
// resources (converted to code page 932 by the system), on the host from the table made of the
// same resource script. Both must give these bytes.
#include <gtest/gtest.h>

#include "extraction/win32/resource.h"
#include "platform/env.h"

namespace {

TEST(StringTable, HoldsTheTextsInCodePage932) {
  // Literals are split wherever a trail byte is itself a hex digit, because a \x escape takes in
  // every hex digit that follows it. The first character is the bytes 0x83 0x66, and 0x66 is 'f':
  // written as "\x83f" it would be a single escape too large for a char. Trail bytes such as 'W'
  // or 't' are no hex digits and need no split. Keep the splits when editing a text.
  const std::pair<unsigned, std::string> texts[] = {
      // デジカメPelmarデータコンバータ
      {IDS_APPLICATION_TITLE,
       "\x83"
       "f\x83W\x83J\x83\x81Pelmar\x83"
       "f\x81[\x83^\x83R\x83\x93\x83o\x81[\x83^"},
      // データ検索中・・・
      {IDS_PROGRESS_TITLE,
       "\x83"
       "f\x81[\x83^\x8C\x9F\x8D\xF5\x92\x86\x81"
       "E\x81"
       "E\x81"
       "E"},
      // このフォトボックスファイルは既に登録されています。
      {IDS_ALREADY_LISTED,
       "\x82\xB1\x82\xCC\x83t\x83H\x83g\x83{\x83"
       "b\x83N\x83X\x83t\x83@\x83"
       "C\x83\x8B\x82\xCD"
       "\x8A\xF9\x82\xC9\x93o\x98^\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81"
       "B"},
      // データコンバートがキャンセルされました。
      {IDS_CONVERSION_CANCELLED,
       "\x83"
       "f\x81[\x83^\x83R\x83\x93\x83o\x81[\x83g\x82\xAA\x83L\x83\x83\x83\x93\x83Z\x83\x8B"
       "\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81"
       "B"},
      // フォトボックスファイル一覧からフォトボックスファイルを削除します。
      {IDS_TIP_DELETE,
       "\x83t\x83H\x83g\x83{\x83"
       "b\x83N\x83X\x83t\x83@\x83"
       "C\x83\x8B\x88\xEA\x97\x97\x82\xA9"
       "\x82\xE7\x83t\x83H\x83g\x83{\x83"
       "b\x83N\x83X\x83t\x83@\x83"
       "C\x83\x8B\x82\xF0\x8D\xED"
       "\x8F\x9C\x82\xB5\x82\xDC\x82\xB7\x81"
       "B"},
      // フォトボックスファイル一覧にフォトボックスファイルを追加します。
      {IDS_TIP_ADD,
       "\x83t\x83H\x83g\x83{\x83"
       "b\x83N\x83X\x83t\x83@\x83"
       "C\x83\x8B\x88\xEA\x97\x97\x82\xC9"
       "\x83t\x83H\x83g\x83{\x83"
       "b\x83N\x83X\x83t\x83@\x83"
       "C\x83\x8B\x82\xF0\x92\xC7\x89\xC1"
       "\x82\xB5\x82\xDC\x82\xB7\x81"
       "B"},
      // ここに登録されているフォトボックスファイルの写真とコメントを、Albrix 2 のアルバムにコピーします。
      {IDS_TIP_LIST,
       "\x82\xb1\x82\xb1\x82\xc9\x93o\x98^\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xe9\x83t\x83H"
       "\x83g\x83{\x83"
       "b\x83N\x83X\x83t\x83@\x83"
       "C\x83\x8b\x82\xcc\x8e\xca\x90^\x82\xc6\x83R\x83\x81\x83\x93\x83g\x82\xf0\x81"
       "AAlbrix 2 \x82\xcc\x83"
       "A\x83\x8b\x83o\x83\x80\x82\xc9\x83R\x83s\x81[\x82\xb5\x82\xdc\x82\xb7\x81"
       "B"},
      // Kaltor\デジカメPelmarV6 フォトボックス ... Kaltor\デジカメPelmar フォトボックス
      {57087,
       "Kaltor\\\x83"
       "f\x83W\x83J\x83\x81PelmarV6 \x83t\x83H\x83g\x83{\x83"
       "b\x83N\x83X"},
      {57088,
       "Kaltor\\\x83"
       "f\x83W\x83J\x83\x81PelmarV5 \x83t\x83H\x83g\x83{\x83"
       "b\x83N\x83X"},
      {57089,
       "Kaltor\\\x83"
       "f\x83W\x83J\x83\x81PelmarV4 \x83t\x83H\x83g\x83{\x83"
       "b\x83N\x83X"},
      {57090,
       "Kaltor\\\x83"
       "f\x83W\x83J\x83\x81PelmarV3 \x83t\x83H\x83g\x83{\x83"
       "b\x83N\x83X"},
      {57091,
       "Kaltor\\\x83"
       "f\x83W\x83J\x83\x81Pelmar \x83t\x83H\x83g\x83{\x83"
       "b\x83N\x83X"},
      {57092, "QRV\\PLMPBox"},
      {57093, "Kaltor\\Lumeno Print And Album(KA) PhotoBox"},
      {57094, "Kaltor\\Lumeno Print And Album(KB) PhotoBox"},
      {57095, "Kaltor\\Lumeno Print And Album(KC) PhotoBox"},
      {57096, "Kaltor\\Lumeno Print And Album(KD) PhotoBox"},
      {57097, "Kaltor\\Lumeno Print And Album(KE) PhotoBox"},
      {57098, "Kaltor\\Lumeno Print And Album(KF) PhotoBox"},
  };
  // The texts are compared as bytes, so a different encoding of the same characters fails too. The
  // id is printed because the raw bytes say little about which entry went wrong.
  for (const auto& [id, text] : texts) {
    EXPECT_EQ(platform::env().LoadStringResource(id), text) << id;
  }
  // 57086 and 57099 lie directly beside the run 57087 to 57098, so a table that is shifted or one
  // entry too long is noticed. Windows stores string resources in blocks of 16 ids: 57086 shares
  // the block 57072 to 57087 with a real text, and 57099 shares 57088 to 57103. Their blocks
  // therefore exist while their own slots are empty.
  for (unsigned id : {1u, 57086u, 57099u, 57342u}) {
    // An id without a text must give no value at all; an empty string in its place would count as
    // a value and fail here.
    EXPECT_FALSE(platform::env().LoadStringResource(id)) << id;
  }
}

}  // namespace
