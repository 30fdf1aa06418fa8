#!/usr/bin/env bash
# Remakes the RTF files under tests/controls/fixtures with word processors Debian ships, from one source document:
# LibreOffice Writer (headless), AbiWord and pandoc. A one-off tool, not part of the build; it needs
#   apt-get install --no-install-recommends libreoffice-writer-nogui abiword pandoc imagemagick
# The two files in Chinese code pages (GBK and Big5, as older Windows word processors write them) are made here too,
# with iconv, since none of the three writes a code page other than Windows-1252.
set -euo pipefail
cd "$(dirname "$0")/.."
out=tests/controls/fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 48x32 xc:'#3366cc' -fill '#ffcc00' -draw 'circle 24,16 24,6' "$work/picture.png"
convert "$work/picture.png" -quality 90 "$work/picture.jpg"

cat > "$work/memo.html" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Memo</title></head><body>
<p style="text-align:center"><b>Weekly plan</b> <i>italic</i> <u>underlined</u> <s>struck</s></p>
<p><span style="font-family:'DejaVu Serif'; font-size:18pt; color:#cc0000; background:#ffff00">Large red on yellow</span></p>
<p style="text-align:right">明天上午九点开会，记得带上报告。繁體中文測試。</p>
<ul><li>bread</li><li>milk</li></ul>
<ol><li>first step</li><li>second step</li></ol>
<p>Picture: <img src="picture.png" width="48" height="32" alt="png"> and <img src="picture.jpg" width="48" height="32" alt="jpeg"></p>
<table border="1"><tr><td>cell one</td><td>cell two</td></tr><tr><td>cell three</td><td>cell four</td></tr></table>
<p>The end.</p>
</body></html>
HTML

cat > "$work/memo.md" <<'MD'
**Weekly plan** *italic* ~~struck~~

明天上午九点开会，记得带上报告。繁體中文測試。

- bread
- milk

1. first step
2. second step

Picture: ![png](picture.png)

| cell one   | cell two  |
|------------|-----------|
| cell three | cell four |

The end.
MD

(cd "$work" && soffice --headless --convert-to 'rtf:Rich Text Format' --outdir lo memo.html >/dev/null 2>&1)
cp "$work/lo/memo.rtf" "$out/libreoffice.rtf"
(cd "$work" && abiword --to=rtf --to-name=abiword.rtf memo.html >/dev/null 2>&1)
cp "$work/abiword.rtf" "$out/abiword.rtf"
(cd "$work" && pandoc --standalone --from=gfm --to=rtf --resource-path=. -o pandoc.rtf memo.md)
cp "$work/pandoc.rtf" "$out/pandoc.rtf"

# Chinese text as \'hh bytes in the document's code page and in a font's character set.
{
    printf '{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 '
    printf '宋体' | iconv -f UTF-8 -t GBK | od -An -tx1 | tr -s ' \n' ' ' | sed "s/ \([0-9a-f][0-9a-f]\)/\\\\'\1/g"
    printf ';}}\n\\viewkind4\\uc1\\pard\\f0\\fs24 '
    printf '简体中文备忘：明天开会。' | iconv -f UTF-8 -t GBK | od -An -tx1 | tr -s ' \n' ' ' |
        sed "s/ \([0-9a-f][0-9a-f]\)/\\\\'\1/g"
    printf '\\par\n}\n'
} > "$out/wordpad-gbk.rtf"
{
    printf '{\\rtf1\\ansi\\ansicpg950\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset136 PMingLiU;}}\n'
    printf '\\viewkind4\\uc1\\pard\\f0\\fs20 Big5: \\f1 '
    printf '繁體中文備忘：明天開會。' | iconv -f UTF-8 -t BIG5 | od -An -tx1 | tr -s ' \n' ' ' |
        sed "s/ \([0-9a-f][0-9a-f]\)/\\\\'\1/g"
    printf '\\par\n}\n'
} > "$out/wordpad-big5.rtf"
ls -l "$out"
