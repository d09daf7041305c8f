# zsh_complete.zsh FOLDER LINE: the matches zsh's completion system offers
# for LINE (the cursor at its end), one a line, with the completion
# functions of FOLDER first in fpath. An interactive zsh runs in a
# pseudo-terminal (zsh/zpty) with compinit; compadd is wrapped to print
# each match it adds before it adds them.
zmodload zsh/zpty || exit 1
zpty z zsh -f -i
zpty -w z "fpath=(${(q)1} \$fpath)"
zpty -w z 'PROMPT= RPROMPT='
zpty -w z 'autoload -U compinit; compinit -u -D'
zpty -w z "zstyle ':completion:*' list-grouped false"
zpty -w z "zstyle ':completion:*' insert-tab false"
zpty -w z "zstyle ':completion:*' menu no"
zpty -w z 'compadd () {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return $?; fi
  typeset -a __hits
  builtin compadd -A __hits "$@"
  local h; for h in $__hits; do print -r -- "<match>$h" >/dev/tty; done
  builtin compadd "$@"
}'
zpty -w z "bindkey '^I' complete-word"
zpty -w z 'echo set-up-done'
zpty -r z line '*set-up-done*'
zpty -r z line '*set-up-done*'
zpty -w -n z "$2"$'\t'
zpty -w z $'\C-u'"echo completion-done"
local out
zpty -r z out '*completion-done*'
print -r -- "$out" | tr -d '\r' | grep '<match>' | sed 's/.*<match>//' | sort -u
zpty -d z
