# bash completion for zuridevizav-ctl.
#
# Nothing is listed here twice: the commands and the shape of each command come
# from the program's own --help, the field names from its --list-fields (the
# table `set` looks fields up in), so completion follows the installed program.

# The usage forms of --help without their remarks: "macro show POS [--json]".
_zuridevizav_ctl_forms() {
    "$1" --help 2>/dev/null | sed -n -e 's/^  \([a-z][^(]*\).*$/\1/p' | sed -e 's/[[:space:]]*$//'
}

# Words for one placeholder of a usage form.
_zuridevizav_ctl_placeholder() {
    local prog=$1 placeholder=$2 cur=$3 slot=$4
    case $placeholder in
        SLOT) COMPREPLY=($(compgen -W "0 1 2 3 4 5" -- "$cur")) ;;
        SLOT-OR-HEADER) COMPREPLY=($(compgen -W "- 0 1 2 3 4 5" -- "$cur")) ;;
        FIELD)
            local table=profile
            [[ $slot == - ]] && table=header
            COMPREPLY=($(compgen -W "$("$prog" --list-fields "$table" 2>/dev/null)" -- "$cur"))
            ;;
        BUTTON) COMPREPLY=($(compgen -W "1 2 3 4 5 6 7" -- "$cur")) ;;
        FILE)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        PROGRAM)
            # A path (with a /) or a program's file name.
            compopt -o filenames 2>/dev/null
            if [[ $cur == */* ]]; then
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            else
                mapfile -t COMPREPLY < <(compgen -c -- "$cur" | sort -u)
            fi
            ;;
    esac
}

_zuridevizav_ctl() {
    local prog=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    local forms
    forms=$(_zuridevizav_ctl_forms "$prog")
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "$(awk '{print $1}' <<<"$forms" | sort -u) --help --version" -- "$cur"))
        return
    fi
    local cmd=${COMP_WORDS[1]}
    local mine
    mine=$(awk -v c="$cmd" '$1 == c' <<<"$forms")
    [[ -n $mine ]] || return

    # The forms whose second word is a literal (macro show, profile export)
    # name sub-commands.
    if ((COMP_CWORD == 2)); then
        local subs
        subs=$(awk '$2 ~ /^[a-z]+$/ {print $2}' <<<"$mine" | sort -u)
        if [[ -n $subs ]]; then
            COMPREPLY=($(compgen -W "$subs" -- "$cur"))
            return
        fi
    fi
    local form
    form=$(awk -v s="${COMP_WORDS[2]}" '$2 !~ /^[a-z]+$/ || $2 == s' <<<"$mine" | head -n 1)
    [[ -n $form ]] || return

    # The form as words without brackets and bars: button SLOT BUTTON CODE --sub CODE ...
    local -a words
    read -r -a words <<<"$(tr -d '[]|' <<<"$form")"
    local -a flags=()
    local w i
    for w in "${words[@]}"; do
        [[ $w == --* ]] && flags+=("$w")
    done

    # A flag that takes a value: complete the value's placeholder.
    for ((i = 0; i < ${#words[@]} - 1; i++)); do
        if [[ ${words[i]} == --* && ${words[i]} == "$prev" && ${words[i + 1]} != --* ]]; then
            _zuridevizav_ctl_placeholder "$prog" "${words[i + 1]}" "$cur"
            return
        fi
    done

    # Positional words before the first flag, counted after the command.
    local -a positional=()
    for w in "${words[@]:1}"; do
        [[ $w == --* ]] && break
        positional+=("$w")
    done
    local at=$((COMP_CWORD - 2))
    if [[ $cur != -* && $at -lt ${#positional[@]} ]]; then
        local placeholder=${positional[at]}
        [[ $cmd == set && $placeholder == SLOT ]] && placeholder=SLOT-OR-HEADER
        _zuridevizav_ctl_placeholder "$prog" "$placeholder" "$cur" "${COMP_WORDS[2]}"
        return
    fi
    ((${#flags[@]})) && COMPREPLY=($(compgen -W "${flags[*]}" -- "$cur"))
}

complete -F _zuridevizav_ctl zuridevizav-ctl
