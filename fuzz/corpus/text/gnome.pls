[playlist]
X-GNOME-Title=My list
NumberOfEntries=4
File1=file://@DIR@/music/a%20b,c.flac
Title1=A
File2=file://@DIR@/music/sub/%E6%9B%B2%20%C3%A9.mp3
Title2=曲
File3=file://@DIR@/music/%23start.wav
File4=file://@DIR@/music/100%25.ogg
Title4=pct
