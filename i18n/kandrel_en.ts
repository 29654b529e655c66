<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>FolderBrowser</name>
    <message>
        <source>新しいフォルダ</source>
        <translation>New folder</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 (%2): 応答がありません</source>
        <translation>%1 (%2): not answering</translation>
    </message>
</context>
<context>
    <name>PlanDialog</name>
    <message>
        <source>転送の確認</source>
        <translation>Copy to a folder</translation>
    </message>
    <message>
        <source>転送先で使えない文字を「_」に置き換える</source>
        <translation>Replace the characters that the folder cannot hold with &quot;_&quot;</translation>
    </message>
    <message>
        <source>これらのファイルはコピーしない</source>
        <translation>Leave these files out</translation>
    </message>
    <message>
        <source>リストの順に番号を付ける (001 名前)</source>
        <translation>Number the copies in list order (001 name)</translation>
    </message>
    <message>
        <source>リストを転送先に書く:</source>
        <translation>Write the list into the folder:</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 個のファイル (%2) を %3 にコピーします。</source>
        <translation>%1 files (%2) will be copied into %3.</translation>
    </message>
    <message>
        <source>既に転送先にあるファイル: %1</source>
        <translation>Files already there: %1</translation>
    </message>
    <message>
        <source>コピーしないファイル: %1</source>
        <translation>Files left out: %1</translation>
    </message>
    <message>
        <source>転送先の空き: %1</source>
        <translation>Free space there: %1</translation>
    </message>
    <message>
        <source>空き容量は分かりません</source>
        <translation>Free space there: unknown</translation>
    </message>
    <message>
        <source>次のファイルはそのままではコピーできません:</source>
        <translation>These files cannot be copied as they are:</translation>
    </message>
    <message>
        <source>コピーを読み返して確かめる</source>
        <translation>Read the copies back to check them</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>名前を変えてコピーしたファイル: %1 個</source>
        <translation>Files copied under another name: %1</translation>
    </message>
    <message>
        <source>拡張子表示</source>
        <translation>Extensions</translation>
    </message>
    <message>
        <source>すべてのファイル</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>サウンドファイル</source>
        <translation>Sound files</translation>
    </message>
    <message>
        <source>ムービーファイル</source>
        <translation>Movie files</translation>
    </message>
    <message>
        <source>画像ファイル</source>
        <translation>Image files</translation>
    </message>
    <message>
        <source> 名前順 </source>
        <translation> By name</translation>
    </message>
    <message>
        <source>名前順に整列</source>
        <translation>Sort by name</translation>
    </message>
    <message>
        <source> 上&#x3000;に</source>
        <translation> Up</translation>
    </message>
    <message>
        <source>選択ファイルを上に移動</source>
        <translation>Move the selected file up</translation>
    </message>
    <message>
        <source> 下&#x3000;に&#x3000;</source>
        <translation> Down</translation>
    </message>
    <message>
        <source>選択ファイルを下に移動</source>
        <translation>Move the selected file down</translation>
    </message>
    <message>
        <source> 削&#x3000;除&#x3000;</source>
        <translation> Delete</translation>
    </message>
    <message>
        <source>選択ファイルをリストから削除</source>
        <translation>Remove the selected file from the list</translation>
    </message>
    <message>
        <source> クリア&#x3000;</source>
        <translation> Clear</translation>
    </message>
    <message>
        <source>リストをクリア</source>
        <translation>Clear the list</translation>
    </message>
    <message>
        <source> 保&#x3000;存&#x3000;</source>
        <translation> Save</translation>
    </message>
    <message>
        <source>リストファイルの保存（作成）</source>
        <translation>Save the list as a list file</translation>
    </message>
    <message>
        <source>パス削除</source>
        <translation>No paths</translation>
    </message>
    <message>
        <source>ファイル名のみのリストファイルにする</source>
        <translation>Write the file names without their paths</translation>
    </message>
    <message>
        <source> 転&#x3000;送&#x3000;</source>
        <translation> Copy</translation>
    </message>
    <message>
        <source>リストのファイルを選択したフォルダにコピー</source>
        <translation>Copy the listed files into a folder you choose</translation>
    </message>
    <message>
        <source> 終&#x3000;了&#x3000;</source>
        <translation> Quit</translation>
    </message>
    <message>
        <source>ソフトの終了</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>リスト 0</source>
        <translation>Entries: 0</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>情報</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>転送先を選択してください</source>
        <translation>Choose the folder to copy to</translation>
    </message>
    <message>
        <source> 指定順 </source>
        <translation>As given</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>同名のファイルが存在します。
上書きしますか？</source>
        <translation>A file of this name exists.
Replace it?</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>次の項目はリストファイルに正しく書き込めないため、保存しませんでした。
</source>
        <translation>These entries were left out of the list file, which cannot hold them exactly:
</translation>
    </message>
    <message>
        <source>次のリストファイルの項目のファイルがありません。項目は加えてあります。</source>
        <translation>The files of entries of these list files are not there; the entries were added.</translation>
    </message>
    <message>
        <source>

相対パスの行は、別のフォルダから読み直せます。</source>
        <translation>

Their relative lines can be read again from another folder.</translation>
    </message>
    <message>
        <source>フォルダを選んで読み直す(&amp;F)...</source>
        <translation>Read Again from a &amp;Folder...</translation>
    </message>
    <message>
        <source>相対パスの行を読むフォルダを選んでください</source>
        <translation>Choose the folder that relative lines count from</translation>
    </message>
    <message>
        <source>次のリストファイルは一部を読めませんでした。読めた項目は加えました。
</source>
        <translation>Parts of these list files could not be read; what could be read was added.
</translation>
    </message>
    <message>
        <source>mp3リストファイル（*.m3u）|*.m3u|UTF-8 リストファイル（*.m3u8）|*.m3u8|Shift_JIS リストファイル（*.m3u）|*.m3u|全てのファイル（*.*）|*.*</source>
        <translation>M3U play lists (*.m3u)|*.m3u|UTF-8 play lists (*.m3u8)|*.m3u8|Shift_JIS play lists (*.m3u)|*.m3u|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>取り込みを中止しました。見つかった項目は加えてあります: %1</source>
        <translation>The drop was stopped. The entries it had found were added: %1</translation>
    </message>
    <message>
        <source>
待っていたドロップは取り込んでいません: %1</source>
        <translation>
Drops that were waiting were not taken in: %1</translation>
    </message>
</context>
</TS>
