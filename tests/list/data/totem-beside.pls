[playlist]
X-GNOME-Title=My list
NumberOfEntries=4
File1=a b,c.flac
Title1=A
File2=sub/曲 é.mp3
Title2=曲
File3=#start.wav
File4=100%.ogg
Title4=pct
