#!/bin/sh
# Installs the build tree into a temporary prefix, as a distribution package
# or `make install PREFIX=...` would, and checks what the desktop needs: the
# desktop entry and the AppStream metainfo validate, the icon and the MIME
# type are where the desktop looks for them, and the installed program runs
# (its version, and a conversion without a window that finds the font alias
# file under share/corvane/). Usage: install_test.sh BUILD-DIR VERSION
set -u
build="$1"
version="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME"
fail=0
check() {  # check MESSAGE COMMAND...: runs the command, reports it when it fails
    message="$1"; shift
    if ! "$@"; then echo "FAIL: $message"; fail=1; fi
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

share="$prefix/share"
for f in bin/corvane share/corvane/fonts/corvane-fonts.conf share/applications/corvane.desktop \
         share/icons/hicolor/scalable/apps/corvane.svg share/mime/packages/corvane-vwd.xml \
         share/metainfo/io.github.corvane.corvane.metainfo.xml; do
    check "$f installed" test -f "$prefix/$f"
done
check "the program is executable" test -x "$prefix/bin/corvane"

if command -v desktop-file-validate >/dev/null; then
    check "desktop-file-validate" desktop-file-validate "$share/applications/corvane.desktop"
else
    echo "SKIP: desktop-file-validate missing"; exit 77
fi
if command -v appstreamcli >/dev/null; then
    check "appstreamcli validate" appstreamcli validate --no-net \
        "$share/metainfo/io.github.corvane.corvane.metainfo.xml"
else
    echo "SKIP: appstreamcli missing"; exit 77
fi
check "the metainfo's release is $version" \
    grep -q "<release version=\"$version\"" "$share/metainfo/io.github.corvane.corvane.metainfo.xml"

# The MIME type: *.vwd and *.vrl are application/x-corvane-vwd once the
# database of the prefix is built.
if command -v update-mime-database >/dev/null; then
    check "update-mime-database" update-mime-database "$share/mime"
    if command -v mimetype >/dev/null; then
        : >"$work/a.vwd"; : >"$work/b.VRL"
        for f in a.vwd b.VRL; do
            type=$(XDG_DATA_DIRS="$share" XDG_DATA_HOME="$work/none" mimetype -b "$work/$f")
            check "$f is application/x-corvane-vwd, not $type" \
                test "$type" = "application/x-corvane-vwd"
        done
    fi
fi

# The installed program: --version without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/corvane" --version 2>&1)
check "corvane --version exits 0" test $? -eq 0
check "corvane --version says \"Corvane $version\", not \"$out\"" test "$out" = "Corvane $version"

# A conversion without a window; fontconfig's config debugging shows which
# alias file the program loaded.
printf '第一段 first\r\n第二段\r\n' | iconv -f UTF-8 -t GBK >"$work/text.txt"
FC_DEBUG=1024 "$prefix/bin/corvane" --headless --convert-to png --outdir "$work/out" \
    "$work/text.txt" >"$work/convert.log" 2>&1
check "the installed program converts a document" test $? -eq 0
check "the page image is written" test -s "$work/out/text-1.png"
check "the font aliases come from share/corvane/fonts" \
    grep -q "share/corvane/fonts/corvane-fonts.conf" "$work/convert.log"
"$prefix/bin/corvane" --headless --convert-to vwd --outdir "$work/out" "$work/text.txt" &&
    "$prefix/bin/corvane" --headless --convert-to txt --outdir "$work/out2" "$work/out/text.vwd"
check "vwd and txt conversions" test $? -eq 0
check "the text comes back" grep -q "第二段" "$work/out2/text.txt"

if [ $fail -ne 0 ]; then
    echo "--- conversion output"; cat "$work/convert.log" | grep -v "^\s*$" | tail -20
    exit 1
fi
echo "install: ok"
