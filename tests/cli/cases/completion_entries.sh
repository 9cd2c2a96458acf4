# Completion offers the entries' names exactly as stored, with "/" between levels: a name byte
# 0xE9 apart from the "é" of UTF-8, a name that reads as shell code never expanded. Each name
# it offers, given back to cat, names that entry alone.
mkdir -p tree/sub && printf latin1 > $'tree/\351.txt' && printf utf8 > tree/é.txt
printf code > 'tree/$(touch expanded)*' && printf deep > 'tree/sub/x.txt'
"$PBO" pack -q tree
PATH=$(dirname "$PBO"):$PATH
source "$(dirname "$0")/../../../cli/pbo.bash-completion"
complete_words() { # WORD...: what completing the last word offers, one per line
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _pbo
    printf '%s\n' "${COMPREPLY[@]}"
}
complete_words pbo cat tree.pbo '' | while IFS= read -r name; do
    printf '%q: %s\n' "$name" "$("$PBO" cat tree.pbo "$name")"
done
echo "unpack, beginning with s: $(complete_words pbo unpack tree.pbo out s)"
ls
