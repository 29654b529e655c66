#!/usr/bin/python3
"""Saves the files given, in order, as lists through the desktop's playlist library
(totem-pl-parser, Debian's gir1.2-totemplparser-1.0), as its users' programs save them:
FOLDER/list.pls, list.xspf, list.m3u and list-dos.m3u.

    totem-save.py FOLDER FILE...

Exits with 77 when the library is not installed."""

import os
import sys

try:
    import gi

    gi.require_version("TotemPlParser", "1.0")
    from gi.repository import Gio, TotemPlParser
except (ImportError, ValueError) as missing:
    print(f"the playlist library is missing: {missing}", file=sys.stderr)
    sys.exit(77)

folder, files = sys.argv[1], sys.argv[2:]
playlist = TotemPlParser.Playlist()
for path in files:
    item = playlist.append()
    playlist.set_value(item, TotemPlParser.PARSER_FIELD_URI, Gio.File.new_for_path(path).get_uri())
    # A title is text: a name that is not UTF-8 is shown as the desktop shows it.
    title = os.fsencode(os.path.basename(path)).decode(errors="replace")
    playlist.set_value(item, TotemPlParser.PARSER_FIELD_TITLE, title)
parser = TotemPlParser.Parser()
for kind, name in [(TotemPlParser.ParserType.PLS, "list.pls"),
                   (TotemPlParser.ParserType.XSPF, "list.xspf"),
                   (TotemPlParser.ParserType.M3U, "list.m3u"),
                   (TotemPlParser.ParserType.M3U_DOS, "list-dos.m3u")]:
    parser.save(playlist, Gio.File.new_for_path(os.path.join(folder, name)), "Kandrel", kind)
