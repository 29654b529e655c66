<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>FolderBrowser</name>
    <message>
        <location filename="../gui/FolderBrowser.cpp" line="36"/>
        <source>新しいフォルダ</source>
        <translation>New folder</translation>
    </message>
    <message>
        <location filename="../gui/FolderBrowser.cpp" line="144"/>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <location filename="../app/TForm1.ui" line="28"/>
        <source>拡張子表示</source>
        <translation>Extensions</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="36"/>
        <location filename="../app/TForm1.cpp" line="126"/>
        <source>すべてのファイル</source>
        <translation>All files</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="37"/>
        <source>サウンドファイル</source>
        <translation>Sound files</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="38"/>
        <source>ムービーファイル</source>
        <translation>Movie files</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="39"/>
        <source>画像ファイル</source>
        <translation>Image files</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="61"/>
        <location filename="../app/TForm1.cpp" line="207"/>
        <source> 名前順 </source>
        <translation> By name</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="62"/>
        <source>名前順に整列</source>
        <translation>Sort by name</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="69"/>
        <source> 上&#x3000;に</source>
        <translation> Up</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="70"/>
        <source>選択ファイルを上に移動</source>
        <translation>Move the selected file up</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="77"/>
        <source> 下&#x3000;に&#x3000;</source>
        <translation> Down</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="78"/>
        <source>選択ファイルを下に移動</source>
        <translation>Move the selected file down</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="85"/>
        <source> 削&#x3000;除&#x3000;</source>
        <translation> Delete</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="86"/>
        <source>選択ファイルをリストから削除</source>
        <translation>Remove the selected file from the list</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="93"/>
        <source> クリア&#x3000;</source>
        <translation> Clear</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="94"/>
        <source>リストをクリア</source>
        <translation>Clear the list</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="108"/>
        <source> 保&#x3000;存&#x3000;</source>
        <translation> Save</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="109"/>
        <source>リストファイルの保存（作成）</source>
        <translation>Save the list as a list file</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="116"/>
        <source>パス削除</source>
        <translation>No paths</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="117"/>
        <source>ファイル名のみのリストファイルにする</source>
        <translation>Write the file names without their paths</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="136"/>
        <source> 転&#x3000;送&#x3000;</source>
        <translation> Copy</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="137"/>
        <source>リストのファイルを選択したフォルダにコピー</source>
        <translation>Copy the listed files into a folder you choose</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="151"/>
        <source> 終&#x3000;了&#x3000;</source>
        <translation> Quit</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="152"/>
        <source>ソフトの終了</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <location filename="../app/TForm1.ui" line="159"/>
        <source>リスト 0</source>
        <translation>Entries: 0</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="39"/>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="39"/>
        <source>情報</source>
        <translation>Information</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="43"/>
        <source>転送を中止しました。
</source>
        <translation>The copy was stopped.
</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="44"/>
        <source>コピーしたファイル: %1
転送先に既にあったファイル: %2
コピーできなかったファイル: %3</source>
        <translation>Files copied: %1
Files already there: %2
Files not copied: %3</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="50"/>
        <source>
中止でコピーしなかったファイル: %1</source>
        <translation>
Files the stop left: %1</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="132"/>
        <source>転送先を選択してください</source>
        <translation>Choose the folder to copy to</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="141"/>
        <source>mp3リストファイル（*.m3u）|*.m3u|UTF-8 リストファイル（*.m3u8）|*.m3u8|全てのファイル（*.*）|*.*</source>
        <translation>M3U play lists (*.m3u)|*.m3u|UTF-8 play lists (*.m3u8)|*.m3u8|All files (*.*)|*.*</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="207"/>
        <source> 指定順 </source>
        <translation> As given</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="258"/>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="259"/>
        <source>同名のファイルが存在します。
上書きしますか？</source>
        <translation>A file of this name exists.
Replace it?</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="261"/>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="261"/>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="289"/>
        <source>次の項目はリストファイルに正しく書き込めないため、保存しませんでした。
</source>
        <translation>These entries were left out of the list file, which cannot hold them exactly:
</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="296"/>
        <source>（改行を含む名前）</source>
        <translation> (a name with a line break)</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="297"/>
        <source>（UNICODE にできない名前）</source>
        <translation> (a name that is not Unicode)</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="313"/>
        <source>次のリストファイルは一部を読めませんでした。読めた項目は加えました。
</source>
        <translation>Parts of these list files could not be read; what could be read was added.
</translation>
    </message>
    <message>
        <location filename="../app/TForm1.cpp" line="358"/>
        <source>ファイルをコピーしています</source>
        <translation>Copying files</translation>
    </message>
</context>
</TS>
